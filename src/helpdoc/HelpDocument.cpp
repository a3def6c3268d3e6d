#include "HelpDocument.h"

#include <QStringList>

QString HelpDocumentName() {
    return QStringLiteral("tf40110學生應收費用維護.doc");
}

// A run of characters beyond ASCII is a group of its own: some readers take the text after a
// \uN? up to the next blank or control word as part of it and drop it.
QByteArray RtfText(const QString& text) {
    QByteArray rtf;
    bool inRun = false;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (inRun != (unit >= 0x80)) {
            rtf += inRun ? '}' : '{';
            inRun = !inRun;
        }
        if (unit == u'\\' || unit == u'{' || unit == u'}')
            rtf += '\\' + QByteArray(1, static_cast<char>(unit));
        else if (unit < 0x80)
            rtf += static_cast<char>(unit);
        else
            rtf += "\\u" + QByteArray::number(static_cast<qint16>(unit)) + '?';
    }
    if (inRun) rtf += '}';
    return rtf;
}

namespace {

// A paragraph of the text: its RTF formatting and the words after its mark.
QByteArray Paragraph(const QString& line) {
    if (line.startsWith(u"## "))
        return "\\pard\\sb240\\sa120\\b\\fs28 " + RtfText(line.mid(3)) + "\\b0\\fs24\\par\n";
    if (line.startsWith(u"# "))
        return "\\pard\\qc\\sa240\\b\\fs36 " + RtfText(line.mid(2)) + "\\b0\\fs24\\par\n";
    if (line.startsWith(u"- "))
        return "\\pard\\fi-360\\li720\\sa60 \\u8226?\\tab " + RtfText(line.mid(2)) + "\\par\n";
    return "\\pard\\sa120 " + RtfText(line) + "\\par\n";
}

}  // namespace

QByteArray HelpRtf(const QString& text) {
    // Font 0 is the suite's Ming face, by its English name, with the Big5 character set.
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg950\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset136 PMingLiU;}}\n"
        "\\viewkind4\\f0\\fs24\n";
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) rtf += Paragraph(trimmed);
    }
    return rtf + "}\n";
}
