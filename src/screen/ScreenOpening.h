#pragma once

#include <QString>
#include <optional>

struct ScreenContext;
class ChoiceMemory;
class ClassRoster;
class PeriodSelection;
class RosterModel;

// What the window opens on: a fee month in the shown form, a class key and a student number,
// each empty when not given.
struct OpeningChoice {
    QString FeeMonth;
    QString ClassKey;
    QString StudNo;
};

// The choice the starting program handed over in the environment; none when it set none of
// the fee screen's variables.
std::optional<OpeningChoice> HandedOverChoice();

// Opens the window where the clerk is to go on working, after its lists have loaded: on a
// choice handed over by the program that started it, else on the month and class chosen last.
// The month, class and student are chosen as the clerk would choose them, each only when the
// one before it could be chosen.
class ScreenOpening {
  public:
    ScreenOpening(ScreenContext& context, PeriodSelection& selection, const RosterModel& roster,
                  ClassRoster& classRoster)
        : context_(context), selection_(selection), roster_(roster), classRoster_(classRoster) {}

    // A choice handed over that names what does not exist is told to the person, and the
    // window stays where it got to; a remembered one that no longer exists is passed over.
    void OpenAtStart(const std::optional<OpeningChoice>& handedOver, const ChoiceMemory* memory);
    void Open(const OpeningChoice& choice, bool tell);

  private:
    bool OpenMonth(const QString& month, bool tell);
    bool OpenClass(const QString& classKey, bool tell);
    void OpenStudent(const QString& studNo, bool tell);
    int ClassEntry(const QString& classKey) const;
    void Tell(bool tell, const QString& text);

    ScreenContext& context_;
    PeriodSelection& selection_;
    const RosterModel& roster_;
    ClassRoster& classRoster_;
};
