// Operations callable from data: lookup through base types, argument conversion, bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

using dwtest::EngineTest;

namespace {

// Checks operations that data can call by name. Lamp offers one operation for each kind of
// argument and notes in last what it was given; ColourLamp adds one of its own and inherits the
// rest. MethodTest registers them with the type that declares them, and calls then go either
// straight through Methods::Call or through a Binding, which first finds the component on its
// object. Switchboard covers a binding whose list grows while it runs.
class Lamp : public dw::Component {
  DW_COMPONENT(Lamp, dw::Component)
 public:
  std::string last;
  void TurnOn() { last = "on"; }
  void SetLit(bool v) { last = v ? "lit" : "unlit"; }
  void SetLevel(int v) { last = "level " + std::to_string(v); }
  void SetBrightness(float v) { last = "brightness " + std::to_string(v); }
  void Say(const std::string& s) { last = "say " + s; }
  void Whisper(std::string_view s) { last = "whisper " + std::string(s); }
};

class ColourLamp : public Lamp {
  DW_COMPONENT(ColourLamp, Lamp)
 public:
  void TurnOnRed() { last = "red"; }
};

// Adds bindings to its own list while one of them runs, as a button's click may do.
class Switchboard : public dw::Component {
  DW_COMPONENT(Switchboard, dw::Component)
 public:
  std::vector<dw::Binding> wiring;
  std::string last;
  // label is a reference and is read after Grow has moved the bindings, so the caller must pass a
  // string that does not live in the list.
  void Rewire(const std::string& label) {
    Grow();
    last = "rewired " + label;
  }
  void Relabel(std::string label) {
    Grow();
    last = "relabelled " + label;
  }

 private:
  void Grow() {
    // The 32 pushes outgrow a list holding one binding, so its storage moves and the old elements
    // are destroyed.
    for (int i = 0; i < 32; ++i) wiring.push_back(dw::Binding{gameObject(), "Switchboard", "Rewire", {}});
  }
};

struct MethodTest : EngineTest {
  MethodTest() {
    dw::Methods::Add<Lamp>("TurnOn", &Lamp::TurnOn);
    dw::Methods::Add<Lamp>("SetLit", &Lamp::SetLit);
    dw::Methods::Add<Lamp>("SetLevel", &Lamp::SetLevel);
    dw::Methods::Add<Lamp>("SetBrightness", &Lamp::SetBrightness);
    dw::Methods::Add<Lamp>("Say", &Lamp::Say);
    dw::Methods::Add<Lamp>("Whisper", &Lamp::Whisper);
    dw::Methods::Add<ColourLamp>("TurnOnRed", &ColourLamp::TurnOnRed);
  }
};

TEST_F(MethodTest, CallsWithEachArgumentKind) {
  auto* lamp = engine().CreateObject("Lamp")->AddComponent<ColourLamp>();
  struct Case {
    const char* op;
    // An empty argument stands for the parameter's zero value: false for SetLit, an empty string
    // for Whisper. Numbers convert to one another, with 2.9 cut to 2, but not to or from strings.
    dw::MethodArg arg;
    bool ok;
    std::string result;
  };
  const Case cases[] = {
      {"TurnOn", {}, true, "on"},
      {"TurnOnRed", {}, true, "red"},  // the subclass's own operation
      {"SetLit", true, true, "lit"},
      {"SetLit", {}, true, "unlit"},  // no argument: the zero value
      {"SetLevel", 3, true, "level 3"},
      {"SetLevel", 2.9f, true, "level 2"},
      {"SetBrightness", 2, true, "brightness 2.000000"},
      {"SetBrightness", 0.5f, true, "brightness 0.500000"},
      {"Say", std::string("hi"), true, "say hi"},
      {"Say", 4, false, ""},
      {"Whisper", std::string("psst"), true, "whisper psst"},
      {"Whisper", {}, true, "whisper "},
      {"Whisper", 1, false, ""},
      {"SetLevel", std::string("x"), false, ""},
      {"Missing", {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Emptied first, so an empty result after a refused call proves that the operation did not
    // run.
    lamp->last.clear();
    EXPECT_EQ(dw::Methods::Call(*lamp, c.op, c.arg), c.ok);
    EXPECT_EQ(lamp->last, c.result);
  }
  EXPECT_TRUE(log.Contains("ColourLamp on Lamp has no operation Missing"));
  EXPECT_TRUE(log.Contains("ColourLamp.Say: argument 4 does not fit"));
}

TEST_F(MethodTest, BindingFindsTheComponentByTypeNameIncludingBases) {
  dw::SceneObject* o = engine().CreateObject("Lamp");
  auto* lamp = o->AddComponent<ColourLamp>();
  // The object holds a ColourLamp, yet the base name Lamp finds it.
  dw::Binding b{o, "Lamp", "SetLevel", 7};
  EXPECT_TRUE(b.Invoke());
  EXPECT_EQ(lamp->last, "level 7");

  dw::Binding wrongType{o, "Door", "Open", {}};
  EXPECT_FALSE(wrongType.Invoke());
  EXPECT_TRUE(log.Contains("Lamp has no Door component"));

  dw::Binding noTarget{nullptr, "Lamp", "TurnOn", {}};
  EXPECT_FALSE(noTarget.Invoke());
  EXPECT_EQ(log.Count("target object is missing"), 1);
}

TEST_F(MethodTest, AStringArgumentOutlivesTheBindingListGrowingUnderIt) {
  dw::Methods::Add<Switchboard>("Rewire", &Switchboard::Rewire);
  dw::Methods::Add<Switchboard>("Relabel", &Switchboard::Relabel);
  dw::SceneObject* o = engine().CreateObject("Board");
  auto* board = o->AddComponent<Switchboard>();
  // Long enough to be stored on the heap, so reading it after its owner is gone would touch freed
  // memory instead of bytes that happen to remain in place.
  const std::string label = "a label far longer than any short string kept inline";
  for (const char* op : {"Rewire", "Relabel"}) {
    SCOPED_TRACE(op);
    board->wiring.clear();
    // Asks for the spare room of the previous round to be given up, so that the list has to move
    // again in this one.
    board->wiring.shrink_to_fit();
    board->wiring.push_back(dw::Binding{o, "Switchboard", op, label});
    // The binding's own argument moves when the list grows during the call.
    EXPECT_TRUE(board->wiring[0].Invoke());
    EXPECT_EQ(board->last, std::string(op == std::string("Rewire") ? "rewired " : "relabelled ") + label);
    // One binding at the start and 32 from Grow.
    EXPECT_EQ(board->wiring.size(), 33u);
  }
}

}  // namespace
