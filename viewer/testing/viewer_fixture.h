#pragma once
// Test support for the viewer: a fresh machine on the virtual clock with a viewer on it, and a
// typist who types one key at a time, only after the program has taken the last one and waited
// (so a second code waiting behind a key means an extended key), with looks at the machine in
// between.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/testing/scratch_dir.h"
#include "viewer/display/text_window.h"
#include "viewer/loaders.h"
#include "viewer/options.h"
#include "viewer/shown_text.h"
#include "viewer/viewer.h"

namespace sivo::testing {

struct Key {
  std::vector<std::uint8_t> codes;
};
inline Key Typed(char c) { return {{static_cast<std::uint8_t>(c)}}; }
inline Key Extended(std::uint8_t scan) { return {{0, scan}}; }
using Look = std::function<void()>;
using Step = std::variant<Key, Look>;

inline std::vector<Step> Text(const std::string& s) {
  std::vector<Step> steps;
  for (char c : s) steps.emplace_back(Typed(c));
  return steps;
}

// The text's bytes, read as a file would be; on any thread unless told otherwise, as a file is.
class StringReader final : public ByteReader {
public:
  explicit StringReader(std::string bytes, bool anyThread = true) : bytes_(std::move(bytes)), anyThread_(anyThread) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    std::size_t n = std::min(count, bytes_.size() - pos_);
    bytes_.copy(static_cast<char*>(buffer), n, pos_);
    pos_ += n;
    return n;
  }
  bool MayReadOnAnyThread() const override { return anyThread_; }

private:
  std::string bytes_;
  bool anyThread_;
  std::size_t pos_ = 0;
};

// Lines "Zeile 0", "Zeile 1", ... ending in LF.
inline std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Zeile " + std::to_string(i) + "\n";
  return text;
}

class Typist final : public pc::KeySource {
public:
  explicit Typist(std::vector<Step> steps) : steps_(std::move(steps)) {}
  void Gather(pc::Machine& m) override {
    while (next_ < steps_.size()) {
      keyWaiting_ = !m.keyboard.Empty();
      if (keyWaiting_) {
        emptySince_.reset();
        return;
      }
      if (!emptySince_) emptySince_ = m.Now();
      if (m.Now() <= *emptySince_) return;  // the program has not waited since it took the key
      if (auto* look = std::get_if<Look>(&steps_[next_])) {
        // A look waits until the program has looked at the keyboard (not only waited: at start
        // it waits for the joystick before it shows anything).
        awaitingLook_ = m.keyboard.emptyLooks() == looksAtStep_;
        if (awaitingLook_) return;
        looksAtStep_ = m.keyboard.emptyLooks();
        ++next_;
        (*look)();
        continue;
      }
      for (std::uint8_t c : std::get<Key>(steps_[next_]).codes) m.keyboard.Push(c);
      looksAtStep_ = m.keyboard.emptyLooks();
      ++next_;
      emptySince_.reset();
      keyWaiting_ = true;
      return;
    }
  }
  std::optional<pc::Ms> NextDue(pc::Ms now) const override {
    // The program takes a waiting key, and its look at the keyboard brings a look; neither needs
    // a wake.
    if (next_ >= steps_.size() || keyWaiting_ || awaitingLook_) return std::nullopt;
    return emptySince_ ? *emptySince_ + 1 : now;
  }
  bool Exhausted() const override { return next_ >= steps_.size(); }

private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::optional<pc::Ms> emptySince_;
  bool keyWaiting_ = false;
  std::uint64_t looksAtStep_ = 0;
  bool awaitingLook_ = false;
};

class ViewerFixture : public pc::testing::ScratchDir {
protected:
  ViewerFixture() : machine(pc::MakeTestMachine()), options(viewerOptions), viewer(*machine, options) {
    machine->standardOutput.SetTarget(pc::StandardOutput::Target::Capture);
  }
  ~ViewerFixture() override { RemoveTypist(); }

  // The keys to type from now on (in place of those of an earlier call).
  void Type(std::vector<Step> steps) {
    RemoveTypist();
    typist_ = std::make_unique<Typist>(std::move(steps));
    machine->AddSource(typist_.get());
    machine->keyboard.AddSource(typist_.get());
  }

  // Loads the text as the file walk does and sets the screen up as the program start does.
  void Show(const std::string& text, ReadMode mode = ReadMode::Blockread) {
    ReleaseText(viewer.store);
    StringReader reader(text);
    MemoryBudget budget(std::uint64_t{1} << 32);
    viewer.file.realLineCount = LoadText(mode, viewer.store, reader, budget);
    ASSERT_TRUE(InitVirtualScreen(*machine, viewer.vga, 160, 26, 160));
    SetLineCompare(*machine, kSplitScanLine);
    viewer.appliedMenuColour = options.menuColour;
    viewer.appliedInfoColour = options.infoColour;
  }

  // Shows a file of the scratch directory from the file itself, as the file walk does.
  void ShowFile(const std::string& name) {
    ReleaseText(viewer.store);
    viewer.file = FileInfo();
    viewer.file.name = name;
    ASSERT_TRUE(ShowFromFile(viewer, name));
    ASSERT_TRUE(InitVirtualScreen(*machine, viewer.vga, 160, 26, 160));
    SetLineCompare(*machine, kSplitScanLine);
    RenderLines(viewer, 0, kWindowRows - 1, true);
  }

  // Runs fn until it returns or the program ends; the exit code, or -1 when it returned.
  int Run(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const pc::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }

  // Characters of a window row (video memory) from a virtual column.
  std::string WindowText(int windowRow, int column, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i)
      s += static_cast<char>(machine->video.bytes[kWindowOffset + windowRow * kRowBytes + 2 * (column + i)]);
    return s;
  }
  std::uint8_t WindowAttr(int windowRow, int column) const {
    return machine->video.bytes[kWindowOffset + windowRow * kRowBytes + 2 * column + 1];
  }
  std::string StatusText() const {
    std::string s;
    for (int i = 0; i < 80; ++i) s += static_cast<char>(machine->video.bytes[2 * i]);
    return s;
  }
  std::uint8_t StatusAttr(int column) const { return machine->video.bytes[2 * column + 1]; }

  std::unique_ptr<pc::Machine> machine;
  ViewerOptions options;
  Viewer viewer;

private:
  void RemoveTypist() {
    if (!typist_) return;
    machine->RemoveSource(typist_.get());
    machine->keyboard.RemoveSource(typist_.get());
  }

  std::unique_ptr<Typist> typist_;
};

}  // namespace sivo::testing
