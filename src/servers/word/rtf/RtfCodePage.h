#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <memory>

namespace servers::word {

// Decodes the 8-bit text of an RTF document (plain bytes and \'hh) in its code page (\ansicpg,
// \mac, \pc, \pca). A code page this system cannot decode falls back to Windows-1252.
class RtfCodePage final
{
public:
    RtfCodePage();

    void setCodePage(int codePage);
    int codePage() const { return m_codePage; }

    QString decode(QByteArrayView bytes);

private:
    int m_codePage = 1252;
    std::unique_ptr<QStringDecoder> m_decoder; // empty: the built-in Windows-1252 table
};

} // namespace servers::word
