#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

// The compact JSON of the remote calls, written and read by hand: the general parser and writer
// cost more than the statement they carry.
namespace CompactJson {

// Appends `text` as a JSON string, byte for byte as QJsonDocument's compact form writes it.
void AppendString(QByteArray& out, QStringView text);

// Reads the compact form this system writes, and nothing else: at anything it does not
// recognise at once (white space, a surrogate escape, invalid UTF-8, a raw control character)
// it gives up, and the caller reads the body with the general parser instead. So every body
// gives the same values either way, however it was written.
class Reader {
  public:
    explicit Reader(const QByteArray& body)
        : at_(body.constData()), end_(body.constData() + body.size()) {}

    // Steps over `literal` when the text goes on with it.
    bool Take(std::string_view literal);
    // A string; nothing when it is not one in the compact form.
    std::optional<QString> String();
    bool AtEnd() const { return at_ == end_; }

    // Reads "[]" or "[" item ("," item)* "]"; `item` reads one element and answers false to
    // give up.
    template <typename Item>
    bool List(Item item) {
        if (!Take("[")) return false;
        if (Take("]")) return true;
        do {
            if (!item()) return false;
        } while (Take(","));
        return Take("]");
    }

  private:
    std::optional<QString> Escaped(const char* start);

    const char* at_;
    const char* end_;
};

}  // namespace CompactJson
