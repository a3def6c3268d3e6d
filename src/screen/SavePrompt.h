#pragma once

// Offers to save unsaved changes before the fee lines on screen are given up (another class,
// fee month or student, the payment hand-over, leaving the window).
class SavePrompt {
  public:
    virtual ~SavePrompt() = default;
    // Answers whether the caller may go on: false when the person chose to stay (Cancel) or
    // asked for a save that did not complete, so the edits are still on screen and unsaved.
    virtual bool AskSaveChanges() = 0;
};
