/*
 * Lets the gathering tests lay out a tree inside a temporary folder, recording a test failure for
 * any folder or file it cannot create.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtTest/QTest>

// Makes the files and folders (names ending in "/") below root.
inline void makeTree(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
        } else {
            // Parent folders are made first, so "S1/b.doc" needs no separate "S1/" entry.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
}
