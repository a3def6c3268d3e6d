#pragma once

#include <QString>

struct ScreenState;
class ClassRoster;
class RosterModel;

// The roster row (1 to the last) of the student with this number, ignoring blanks around it
// and letter case; 0 when the roster has none. A row without a name is no student the screen
// can show, so it is never found.
int RosterRowOfStudent(const RosterModel& roster, const QString& studNo);

// The row the find text names: the student of that number when there is one, else the first
// student after row `after`, going round to the top, whose name holds the text; 0 when none.
// Searching on from the current row lets a second find reach the next student of that name.
int FindStudentRow(const RosterModel& roster, const QString& text, int after);

// The find box's work: going to the student the text names, as a click on the roster row
// would, so unsaved edits are asked about first.
class StudentFinder {
  public:
    enum class Outcome {
        Shown,     // the student is the current one
        NotFound,  // no student of the roster matches the text
        Kept,      // a save asked for first did not complete: the current student stays
    };

    StudentFinder(ScreenState& state, const RosterModel& roster, ClassRoster& classRoster)
        : state_(state), roster_(roster), classRoster_(classRoster) {}

    Outcome GoTo(const QString& text);

  private:
    ScreenState& state_;
    const RosterModel& roster_;
    ClassRoster& classRoster_;
};
