/*
 * Turns RTF bytes into tokens one at a time. next() skips line ends, returns braces as group
 * tokens, and gathers plain bytes into a Text run that stops at a brace, backslash or line end.
 * Each backslash goes to controlWord(), which reads either a control symbol or a word of letters
 * with an optional signed parameter; a \binN word becomes a Binary token carrying the next N
 * bytes. Any malformed piece goes through fail(), and the token's word is always a view into the
 * input.
 */
#include "servers/word/rtf/RtfTokenizer.h"

#include "servers/word/content/Hex.h"

#include <QString>

#include <limits>

namespace servers::word {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Moving the offset to the end makes every later next() return End instead of reading the bad
// bytes again.
RtfToken RtfTokenizer::fail(QString message)
{
    m_error = std::move(message);
    m_offset = m_input.size();
    RtfToken token;
    token.kind = RtfToken::Kind::Error;
    return token;
}

RtfToken RtfTokenizer::next()
{
    RtfToken token;
    while (m_offset < m_input.size()) {
        const char c = m_input[m_offset];
        if (c == '{' || c == '}') {
            ++m_offset;
            token.kind = c == '{' ? RtfToken::Kind::GroupStart : RtfToken::Kind::GroupEnd;
            return token;
        }
        if (c == '\\')
            return controlWord();
        if (c == '\r' || c == '\n') { // line ends in RTF are not text
            ++m_offset;
            continue;
        }
        const qsizetype start = m_offset;
        while (m_offset < m_input.size()) {
            const char d = m_input[m_offset];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                break;
            ++m_offset;
        }
        token.kind = RtfToken::Kind::Text;
        token.word = m_input.sliced(start, m_offset - start);
        return token;
    }
    token.kind = RtfToken::Kind::End;
    return token;
}

RtfToken RtfTokenizer::controlWord()
{
    const qsizetype start = m_offset;
    ++m_offset; // the backslash
    RtfToken token;
    // A backslash as the last byte ends the input quietly rather than failing.
    if (m_offset >= m_input.size()) {
        token.kind = RtfToken::Kind::End;
        return token;
    }
    const char first = m_input[m_offset];
    // Any non-letter after the backslash is a one-character symbol, including a space, digit, line
    // end or '*'.
    if (!isLetter(first)) {
        ++m_offset;
        token.kind = RtfToken::Kind::ControlSymbol;
        token.word = m_input.sliced(m_offset - 1, 1);
        if (first == '\'') {
            const int high = m_offset < m_input.size() ? hexDigitValue(m_input[m_offset]) : -1;
            const int low = m_offset + 1 < m_input.size() ? hexDigitValue(m_input[m_offset + 1]) : -1;
            // Both digits must be present and valid, so "\'4" at the end of the input or "\'4g"
            // fails.
            if (high < 0 || low < 0)
                return fail(QStringLiteral("\\' without two hexadecimal digits at byte %1").arg(start));
            token.hexByte = static_cast<quint8>(high * 16 + low);
            m_offset += 2;
        }
        return token;
    }

    const qsizetype letters = m_offset;
    while (m_offset < m_input.size() && isLetter(m_input[m_offset]))
        ++m_offset;
    // The whole run of letters is read before the check, so the message reports its full length.
    if (m_offset - letters > kMaxWordLetters)
        return fail(QStringLiteral("control word of %1 letters at byte %2, at most 32 are allowed")
                        .arg(m_offset - letters)
                        .arg(start));
    token.kind = RtfToken::Kind::ControlWord;
    token.word = m_input.sliced(letters, m_offset - letters);

    // An optional signed parameter that must fit in 32 bits.
    bool negative = false;
    // A '-' is a sign only when a digit follows, so in "\f-x" the word has no parameter and "-x"
    // is read as text.
    if (m_offset + 1 < m_input.size() && m_input[m_offset] == '-' && isDigit(m_input[m_offset + 1])) {
        negative = true;
        ++m_offset;
    }
    if (m_offset < m_input.size() && isDigit(m_input[m_offset])) {
        qint64 value = 0;
        while (m_offset < m_input.size() && isDigit(m_input[m_offset])) {
            value = value * 10 + (m_input[m_offset] - '0');
            // Checked after each digit so the value never grows unbounded; a negative value may
            // reach one more, so -2147483648 is accepted while 2147483648 fails.
            if (value > qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0))
                return fail(QStringLiteral("parameter of \\%1 at byte %2 does not fit in 32 bits")
                                .arg(QString::fromLatin1(token.word))
                                .arg(start));
            ++m_offset;
        }
        token.hasParameter = true;
        token.parameter = static_cast<qint32>(negative ? -value : value);
    }
    // Only one space is consumed; any further spaces are text.
    if (m_offset < m_input.size() && m_input[m_offset] == ' ')
        ++m_offset; // the delimiting space belongs to the control word

    if (token.word == QByteArrayView("bin") && token.hasParameter) {
        if (token.parameter < 0)
            return fail(QStringLiteral("\\bin with a negative length %1 at byte %2").arg(token.parameter).arg(start));
        // A length beyond the input is clamped to the bytes that are left.
        const qsizetype length = qMin<qsizetype>(token.parameter, m_input.size() - m_offset);
        token.kind = RtfToken::Kind::Binary;
        token.word = m_input.sliced(m_offset, length);
        m_offset += length;
    }
    return token;
}

} // namespace servers::word
