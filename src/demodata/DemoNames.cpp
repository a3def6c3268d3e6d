#include "DemoNames.h"

#include <algorithm>

namespace {

// Surnames roughly in the order of their frequency in Taiwan.
const QString Surnames = QStringLiteral(
    "陳林黃張李王吳劉蔡楊許鄭謝郭洪曾邱廖賴周葉蘇莊呂江何蕭羅高潘簡朱鍾彭游詹胡施沈余");
const QString FirstCharacters = QStringLiteral("家宇品子冠承柏宥睿彥詠育欣怡雅思語筱佳芷宜心昱恩");
const QString SecondCharacters = QStringLiteral("豪翔宏安恩瑜涵庭婷萱妤晴軒廷辰叡諺穎潔綺琳芸彤均");

QChar PickFrom(const QString& characters, std::mt19937& random) {
    return characters[static_cast<qsizetype>(random() % characters.size())];
}

}  // namespace

QString DemoStudentName(std::mt19937& random) {
    // The smaller of two draws favours the front of the list.
    const auto surname = std::min(random() % Surnames.size(), random() % Surnames.size());
    QString name(Surnames[static_cast<qsizetype>(surname)]);
    name += PickFrom(FirstCharacters, random);
    name += PickFrom(SecondCharacters, random);
    return name;
}
