#pragma once

// A descriptor held back for the moment the process has none left. Given up then, it lets one
// waiting connection be accepted and closed at once: that caller is shed, instead of the
// listener retrying its accept as fast as it can while every caller waits.
class SpareDescriptor {
  public:
    SpareDescriptor();
    ~SpareDescriptor();
    SpareDescriptor(const SpareDescriptor&) = delete;
    SpareDescriptor& operator=(const SpareDescriptor&) = delete;

    // Closes the connection that has waited longest on `listener`, and takes the spare back.
    void Shed(int listener);

  private:
    int descriptor_;
};

// Raises the process's soft limit of open descriptors to its hard limit: every idle connection
// takes one.
void RaiseDescriptorLimit();
