// The busy cursor over every window of the program while a long command runs, so the user
// sees the program at work rather than stuck; put back however the command ends, an
// exception included.
#pragma once

class TBusyCursor {
  public:
    // Shows nothing when `busy` is false: a short command would only make the cursor flicker.
    explicit TBusyCursor(bool busy = true);
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

  private:
    bool Busy;
};
