#pragma once

#include <QByteArray>
#include <QString>

// The file name of the screen's help document: the program code, the screen's title, ".doc".
QString HelpDocumentName();

// A help text in rich text format, which every common word processor opens under the .doc
// name. The text is written one paragraph a line: "# " the title, "## " a section, "- " an
// item of a list, anything else a paragraph; blank lines are left out.
QByteArray HelpRtf(const QString& text);

// Text as RTF writes it: backslash and braces escaped, every character beyond ASCII as its
// UTF-16 units (\uN with N signed, "?" for readers that know no Unicode), each run of them in
// a group.
QByteArray RtfText(const QString& text);
