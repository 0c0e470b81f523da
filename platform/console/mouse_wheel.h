#pragma once
// Notches of the mouse wheel, as the displays gather them (the terminal's mouse reports, the
// window's wheel events) for a program that reads them: positive away from the user (up),
// negative towards the user (down). Only a program that asks for the wheel gets it, and only then
// does the terminal switch its mouse reporting on (which takes the mouse from the terminal's own
// selection).
namespace pc {

class MouseWheel {
public:
  void Want() { wanted_ = true; }
  bool wanted() const { return wanted_; }
  void Add(int notches) {
    if (wanted_) notches_ += notches;
  }
  // The notches turned since the last call.
  int Take() {
    int n = notches_;
    notches_ = 0;
    return n;
  }

private:
  bool wanted_ = false;
  int notches_ = 0;
};

}  // namespace pc
