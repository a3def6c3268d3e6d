#include "Big5.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace {

// One converter per direction and thread; iconv descriptors keep shift state between calls.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts one unit; answers false when it cannot be represented.
    bool Convert(const QByteArray& in, QByteArray& out) {
        out.clear();
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* inPtr = const_cast<char*>(in.constData());
        size_t inLeft = static_cast<size_t>(in.size());
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
        out = QByteArray(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        return true;
    }

  private:
    iconv_t cd_;
};

Converter& ToBig5() {
    thread_local Converter c("CP950", "UTF-8");
    return c;
}

Converter& FromBig5() {
    thread_local Converter c("UTF-8", "CP950");
    return c;
}

bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

}  // namespace

namespace Big5 {

QByteArray Encode(const QString& text) {
    QByteArray result;
    result.reserve(text.size() * 2);
    QByteArray unit;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            result.append(static_cast<char>(c.unicode()));
            continue;
        }
        // A surrogate pair is one character; CP950 holds none of them.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            result.append('?');
            continue;
        }
        if (ToBig5().Convert(QString(c).toUtf8(), unit))
            result.append(unit);
        else
            result.append('?');
    }
    return result;
}

QString Decode(const QByteArray& bytes) {
    QString result;
    result.reserve(bytes.size());
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80) {
            result.append(QChar(b));
            continue;
        }
        const qsizetype width = IsLeadByte(b) && i + 1 < bytes.size() ? 2 : 1;
        if (FromBig5().Convert(bytes.mid(i, width), out))
            result.append(QString::fromUtf8(out));
        else
            result.append(QChar('?'));
        i += width - 1;
    }
    return result;
}

namespace {

short ConvertedCharCode(QChar c) {
    const QByteArray bytes = Encode(QString(c));
    if (bytes.size() == 1) return static_cast<unsigned char>(bytes.at(0));
    const int code =
        static_cast<unsigned char>(bytes.at(0)) * 256 + static_cast<unsigned char>(bytes.at(1));
    return static_cast<short>(code - 65536);
}

// Signing and checking take the code of every character of every statement: the codes of all
// 65,536 UTF-16 units are converted once, on first use, and looked up after that.
using CodeTable = std::array<short, 0x10000>;

const CodeTable& CharCodes() {
    static const CodeTable table = [] {
        CodeTable codes{};
        for (std::size_t unit = 0; unit < codes.size(); ++unit)
            codes[unit] = ConvertedCharCode(QChar(static_cast<char16_t>(unit)));
        return codes;
    }();
    return table;
}

}  // namespace

short CharCode(QChar c) {
    return CharCodes()[c.unicode()];
}

}  // namespace Big5
