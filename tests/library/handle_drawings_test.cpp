// Drawings composed on C handles, a conversion handle's writer calls and drawing handles alike:
// each handle's drawing is its own, so two handles composed by turns, or on two threads at once,
// each leave exactly the bytes they leave alone, and a failure on one changes nothing of the
// other, nor of the process's default drawing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dxfconvert/dxfconvert.h"
#include "dxfconvert/dxfdrawing.h"
#include "reports/failure_record.h"
#include "writer/drawing/drawing_files.h"
#include "tests/support/temp_dir.h"

namespace {

// One drawing's calls, one step at a time, on a handle of either kind.
class Composer {
 public:
  enum class Kind { ConversionHandle, DrawingHandle };

  // `seed` makes the drawing's values its own; `lines` sets its length.
  Composer(Kind kind, std::string name, int seed, int lines) : kind_(kind), name_(std::move(name)) {
    if (kind == Kind::ConversionHandle) {
      handle_ = dxf_new();
      add_conversion_handle_steps(seed, lines);
    } else {
      drawing_ = dxf_drawing_new();
      add_drawing_handle_steps(seed, lines);
    }
  }
  ~Composer() {
    dxf_free(handle_);
    dxf_drawing_free(drawing_);
  }
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

  bool done() const { return next_ == steps_.size(); }
  // The next call; its status, with the report's message when it failed.
  dxf_status step() { return kept(steps_[next_++]()); }
  void run_all() {
    while (!done()) EXPECT_EQ(step(), DXF_OK) << failure;
  }
  std::string bytes() const { return read_file(name_); }
  // Opens a file that cannot be created, on the handle's own drawing.
  dxf_status open_missing(const std::string& name) {
    return kept(kind_ == Kind::ConversionHandle ? dxf_writer_open(handle_, name.c_str(), 0)
                                                : dxf_drawing_open(drawing_, name.c_str(), 0, DXF_BINARY));
  }

  std::string failure;  // the message of the last failed call

 private:
  dxf_status kept(dxf_status status) {
    if (status == DXF_FAILED) {
      const dxf_report* report = kind_ == Kind::ConversionHandle ? dxf_report_of(handle_) : dxf_drawing_report(drawing_);
      failure = report != nullptr ? report->message : "no report";
    }
    return status;
  }

  void add_conversion_handle_steps(int seed, int lines) {
    dxf_handle* h = handle_;
    const std::string layer = "LAYER" + std::to_string(seed);
    steps_.push_back([h, this] { return dxf_writer_open(h, name_.c_str(), 0); });
    steps_.push_back([h] { return dxf_writer_sentinel(h); });
    steps_.push_back([h] { return dxf_writer_header_section(h); });
    steps_.push_back([h] { return dxf_writer_tables_section(h); });
    steps_.push_back([h] { return dxf_writer_string(h, 0, "SECTION"); });
    steps_.push_back([h] { return dxf_writer_string(h, 2, "ENTITIES"); });
    for (int i = 0; i < lines; ++i) {
      steps_.push_back([h] { return dxf_writer_string(h, 0, "LINE"); });
      steps_.push_back([h, layer] { return dxf_writer_string(h, 8, layer.c_str()); });
      steps_.push_back([h, seed, i] { return dxf_writer_real(h, 10, seed * 1.5 + i); });
      steps_.push_back([h, seed, i] { return dxf_writer_real(h, 20, seed - i * 0.25); });
      steps_.push_back([h, seed] { return dxf_writer_integer(h, 62, static_cast<int16_t>(seed)); });
    }
    steps_.push_back([h] { return dxf_writer_string(h, 0, "ENDSEC"); });
    steps_.push_back([h] { return dxf_writer_string(h, 0, "EOF"); });
    steps_.push_back([h] { return dxf_writer_close(h); });
  }

  void add_drawing_handle_steps(int seed, int lines) {
    dxf_drawing* d = drawing_;
    const std::string layer = "LAYER" + std::to_string(seed);
    // Release 10 for one seed, release 11 for the other: the release is the drawing's too.
    const char* release = seed % 2 == 0 ? "AC1006" : "AC1009";
    steps_.push_back([d, this] { return dxf_drawing_open(d, name_.c_str(), 0, DXF_BINARY); });
    steps_.push_back([d, release] { return dxf_drawing_set_release(d, release); });
    steps_.push_back([d, layer] { return dxf_drawing_add_layer(d, layer.c_str(), 0, 3, "CONTINUOUS"); });
    steps_.push_back([d] { return dxf_drawing_sentinel(d); });
    steps_.push_back([d] { return dxf_drawing_header_section(d); });
    steps_.push_back([d] { return dxf_drawing_tables_section(d); });
    steps_.push_back([d] { return dxf_drawing_begin_section(d, "ENTITIES"); });
    steps_.push_back([d, layer] { return dxf_drawing_entity_properties(d, layer.c_str(), 256, "BYLAYER", 0.0); });
    for (int i = 0; i < lines; ++i) {
      steps_.push_back([d, seed, i] { return dxf_drawing_line(d, seed, i, seed + i * 0.5, -i); });
      steps_.push_back([d, seed, i] { return dxf_drawing_circle(d, i, seed, 0.0, 1.0 + i); });
    }
    steps_.push_back([d] { return dxf_drawing_end_section(d); });
    steps_.push_back([d] { return dxf_drawing_end(d); });
    steps_.push_back([d] { return dxf_drawing_close(d); });
  }

  Kind kind_;
  std::string name_;
  dxf_handle* handle_ = nullptr;
  dxf_drawing* drawing_ = nullptr;
  std::vector<std::function<dxf_status()>> steps_;
  std::size_t next_ = 0;
};

using Kind = Composer::Kind;

struct Pair {
  const char* name;
  Kind first;
  Kind second;
};

class TwoHandles : public testing::TestWithParam<Pair> {
 protected:
  // What each of the two drawings is when composed alone.
  void SetUp() override {
    Composer first(GetParam().first, dir.file("first_alone"), 2, LINES);
    first.run_all();
    first_alone = first.bytes();
    Composer second(GetParam().second, dir.file("second_alone"), 7, LINES);
    second.run_all();
    second_alone = second.bytes();
    ASSERT_NE(first_alone, second_alone);
  }

  static constexpr int LINES = 400;  // enough calls for two threads' to overlap many times
  TempDir dir;
  std::string first_alone;
  std::string second_alone;
};

TEST_P(TwoHandles, ByTurnsOnOneThreadEachAsAlone) {
  Composer first(GetParam().first, dir.file("first"), 2, LINES);
  Composer second(GetParam().second, dir.file("second"), 7, LINES);
  while (!first.done() || !second.done()) {
    if (!first.done()) {
      ASSERT_EQ(first.step(), DXF_OK) << first.failure;
    }
    if (!second.done()) {
      ASSERT_EQ(second.step(), DXF_OK) << second.failure;
    }
  }
  EXPECT_TRUE(first.bytes() == first_alone);
  EXPECT_TRUE(second.bytes() == second_alone);
}

TEST_P(TwoHandles, OnTwoThreadsAtOnceEachAsAlone) {
  for (int round = 0; round < 3; ++round) {
    Composer first(GetParam().first, dir.file("first"), 2, LINES);
    Composer second(GetParam().second, dir.file("second"), 7, LINES);
    std::thread other([&] { second.run_all(); });
    first.run_all();
    other.join();
    EXPECT_TRUE(first.bytes() == first_alone) << "round " << round;
    EXPECT_TRUE(second.bytes() == second_alone) << "round " << round;
  }
}

// The first drawing goes to a full device and fails there; the second, composed by turns with
// it, is still composed as alone, still reports its own failure as a status, and the default
// drawing still ends the process on a failure.
TEST_P(TwoHandles, AFailureOnOneLeavesTheOtherAsItWas) {
  Composer first(GetParam().first, "/dev/full", 2, LINES);
  Composer second(GetParam().second, dir.file("second"), 7, LINES);
  bool first_failed = false;
  while (!second.done()) {
    if (!first.done() && !first_failed) first_failed = first.step() == DXF_FAILED;
    ASSERT_EQ(second.step(), DXF_OK) << second.failure;
  }
  // A full device fails where the buffered bytes are written, at the latest on closing.
  while (!first.done() && !first_failed) first_failed = first.step() == DXF_FAILED;
  EXPECT_TRUE(first_failed);
  EXPECT_TRUE(second.bytes() == second_alone);
  const std::string missing = dir.file("no/such/folder.dxf");
  EXPECT_EQ(second.open_missing(missing), DXF_FAILED);
  EXPECT_EQ(second.failure, "Can't open file for writing : " + missing);
  EXPECT_EQ(writer_failures().mode, FailureMode::EndProcess);
}

INSTANTIATE_TEST_SUITE_P(HandleKinds, TwoHandles,
                         testing::Values(Pair{"ConversionHandles", Kind::ConversionHandle, Kind::ConversionHandle},
                                         Pair{"DrawingHandles", Kind::DrawingHandle, Kind::DrawingHandle},
                                         Pair{"OneOfEach", Kind::ConversionHandle, Kind::DrawingHandle}),
                         [](const testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

}  // namespace
