/*
 * Parses and writes delimited text with RFC 4180 quoting. A Reader walks the text once, keeping a
 * position and a line counter. record reads fields until no separator follows and then consumes
 * one line end. readField takes either an unquoted field up to a separator or line end, or a
 * quoted one with doubled quotes and line breaks inside. parse repeats record until the text ends
 * or maxRecords is reached; field and join go the other way and quote only where needed.
 */
#include "delimitedtext.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

class Reader
{
public:
    Reader(QStringView text, QChar separator) : m_text(text), m_sep(separator) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    int line() const { return m_line; }

    DelimitedText::Record record(int maxFields)
    {
        DelimitedText::Record rec;
        rec.line = m_line;
        // At most 16 slots are reserved, so a large maxFields does not allocate ahead of need.
        rec.fields.reserve(qMin(maxFields, 16));
        int fieldCount = 0;
        for (;;) {
            QString value = readField(&rec.error);
            // Fields past maxFields are still read, so the position moves past them, but they are
            // dropped.
            if (++fieldCount <= maxFields)
                rec.fields << value;
            if (!atEnd() && m_text.at(m_pos) == m_sep) {
                ++m_pos;
                continue;
            }
            break;
        }
        rec.tooManyFields = fieldCount > maxFields;
        skipLineEnd();
        return rec;
    }

private:
    QString readField(QString *error)
    {
        // At the end of the text this gives one empty field, so "a," yields "a" and "".
        if (atEnd() || m_text.at(m_pos) != QLatin1Char('"')) {
            const qsizetype start = m_pos;
            while (!atEnd() && m_text.at(m_pos) != m_sep && !isLineEnd(m_text.at(m_pos)))
                ++m_pos;
            return m_text.sliced(start, m_pos - start).toString();
        }
        const int startLine = m_line;
        ++m_pos;
        QString value;
        for (;;) {
            // Runs between quotes are taken whole; only line breaks in them are counted.
            const qsizetype quote = m_text.indexOf(QLatin1Char('"'), m_pos);
            const qsizetype runEnd = quote < 0 ? m_text.size() : quote;
            const QStringView run = m_text.sliced(m_pos, runEnd - m_pos);
            for (qsizetype i = 0; i < run.size(); ++i) {
                // A CR counts as a line only when no LF follows it, so a CRLF inside quotes adds
                // one line, not two.
                if (run.at(i) == QLatin1Char('\n')
                    || (run.at(i) == QLatin1Char('\r') && (m_pos + i + 1 >= m_text.size() || m_text.at(m_pos + i + 1) != QLatin1Char('\n'))))
                    ++m_line;
            }
            value += run;
            m_pos = runEnd;
            // The text ended inside quotes: the field keeps what was read, and the record keeps
            // its first error only.
            if (atEnd()) {
                if (error->isEmpty())
                    *error = QStringLiteral("the quoted field opened on line %1 is not closed").arg(startLine);
                return value;
            }
            ++m_pos;
            // A doubled quote stands for one quote and the quoted part goes on: "a""b" reads as
            // a"b.
            if (!atEnd() && m_text.at(m_pos) == QLatin1Char('"')) {
                value += QLatin1Char('"');
                ++m_pos;
                continue;
            }
            break;
        }
        // After the closing quote only a separator, a line end or the end may follow; anything
        // else is skipped up to the field's end and reported.
        if (!atEnd() && m_text.at(m_pos) != m_sep && !isLineEnd(m_text.at(m_pos))) {
            if (error->isEmpty())
                *error = QStringLiteral("text follows a closing quote");
            while (!atEnd() && m_text.at(m_pos) != m_sep && !isLineEnd(m_text.at(m_pos)))
                ++m_pos;
        }
        return value;
    }

    void skipLineEnd()
    {
        if (atEnd())
            return;
        const QChar c = m_text.at(m_pos++);
        // CRLF counts as one line end; a lone CR or LF also ends a record.
        if (c == QLatin1Char('\r') && !atEnd() && m_text.at(m_pos) == QLatin1Char('\n'))
            ++m_pos;
        ++m_line;
    }

    QStringView m_text;
    QChar m_sep;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

namespace DelimitedText {

Result parse(QStringView text, QChar separator, const Limits &limits)
{
    Result result;
    Reader reader(text, separator);
    while (!reader.atEnd()) {
        // The check comes before each read, so exactly maxRecords records are kept, and nextLine
        // is where the first unread record starts.
        if (result.records.size() >= limits.maxRecords) {
            result.truncated = true;
            result.nextLine = reader.line();
            break;
        }
        result.records << reader.record(limits.maxFields);
    }
    return result;
}

QString field(const QString &text, QChar separator)
{
    const bool quote = text.contains(separator) || text.contains(QLatin1Char('"'))
                       || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote)
        return text;
    QString escaped = text;
    // Quotes are doubled inside the surrounding pair, so "say "hi"" is written as "say ""hi""".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString join(const QList<QStringList> &records, QChar separator, const QString &lineEnd)
{
    QString out;
    for (const QStringList &record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                out += separator;
            out += field(record.at(i), separator);
        }
        // Every record, the last one included, ends with lineEnd, and parse reads such a text back
        // with no empty record after it.
        out += lineEnd;
    }
    return out;
}

} // namespace DelimitedText
