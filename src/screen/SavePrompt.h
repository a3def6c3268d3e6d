#pragma once

// Offers to save unsaved changes before a class or fee month is left.
class SavePrompt {
  public:
    virtual ~SavePrompt() = default;
    virtual void AskSaveChanges() = 0;
};
