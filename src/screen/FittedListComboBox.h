#pragma once

#include <QComboBox>

// A combo box whose drop-down list is as wide as its longest entry, so that entries alike at
// their end can be told apart; the box keeps its size. The width is measured as the list
// opens, not whenever the entries change: measuring every entry's text takes milliseconds,
// which the window's start would spend on a list nobody has opened yet.
class FittedListComboBox : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;

    void showPopup() override;
};
