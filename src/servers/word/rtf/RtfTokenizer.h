#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace servers::word {

// One piece of RTF syntax (RTF 1.9.1, "RTF Syntax").
struct RtfToken
{
    enum class Kind {
        GroupStart, // {
        GroupEnd, // }
        ControlWord, // \word or \wordN; \binN comes as Binary
        ControlSymbol, // \ and one non-letter; \'hh gives the byte in hexByte
        Text, // a run of plain text bytes (line ends left out)
        Binary, // the bytes of \binN
        End, // no more input
        Error, // malformed input; the reader fails with error()
    };

    Kind kind = Kind::End;
    QByteArrayView word; // the control word's letters, the symbol, or the text / binary bytes
    bool hasParameter = false;
    qint32 parameter = 0;
    quint8 hexByte = 0; // for \'hh
};

// Splits RTF into tokens without recursion or allocation; every read is bounded by the input.
class RtfTokenizer final
{
public:
    explicit RtfTokenizer(QByteArrayView input)
        : m_input(input)
    { }

    RtfToken next();

    // Where the next token starts; what went wrong after an Error token.
    qsizetype offset() const { return m_offset; }
    const QString &error() const { return m_error; }

    static constexpr int kMaxWordLetters = 32;

private:
    RtfToken fail(QString message);
    RtfToken controlWord();

    QByteArrayView m_input;
    qsizetype m_offset = 0;
    QString m_error;
};

} // namespace servers::word
