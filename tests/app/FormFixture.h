/*
 * Builds one app::Form1 main window for a test. It first deletes the settings file, then copies
 * each named companion file from the assets directory into a temporary folder that the window
 * receives as its program folder. It gives the window the prompts, shell, random, registry,
 * upcoming documents and either the fixture's clock or a caller's clock. Members are destroyed in
 * reverse order, so the window goes before the objects it was given.
 */
#pragma once

#include "app/Form1.h"
#include "app/SettingsStore.h"
#include "automation/ClassRegistry.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Shell.h"
#include "support/FakeClock.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"
#include "support/ScriptedRandom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// One main window over a temporary program folder that holds the chosen companion files, with
// scripted seams and an empty settings store.
struct FormFixture
{
    explicit FormFixture(const QStringList &companions, platform::Clock *clockOverride = nullptr,
        platform::UpcomingDocuments *upcoming = nullptr)
    {
        // Deleting the file before the window is built gives every fixture the same empty store. A
        // companion that fails to copy is simply absent from the folder.
        QFile::remove(app::SettingsStore::filePath());
        for (const QString &name : companions)
            QFile::copy(QStringLiteral(PARAGRID_ASSETS_DIR "/") + name, folder.filePath(name));
        random.values = { 0.5 }; // never the home-page draw
        // A test that passes its own clock keeps ownership of it; otherwise the fixture's
        // FakeClock member is used.
        platform::Clock &chosen = clockOverride ? *clockOverride : clock;
        form = std::make_unique<app::Form1>(
            app::Form1Dependencies { prompts, shell, random, chosen, registry, folder.path(), upcoming });
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Declared first, so the folder exists before the constructor copies into it and outlives the
    // window.
    QTemporaryDir folder;
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::ScriptedRandom random;
    platform::FakeClock clock;
    automation::ClassRegistry registry;
    // Declared last, so the window is built after every object it is handed and destroyed before
    // any of them.
    std::unique_ptr<app::Form1> form;
};
