// Scene and template files: every field kind read to the values written, every kind of mistake
// reported where it was made, template instances with overrides, and scenes from the build list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/data/scene_dump.h"

using datatest::ContentTest;
using datatest::Door;
using datatest::Everything;
using datatest::Gait;
using datatest::LampDoor;

namespace {

// Used by the two tests that follow, which rely on these exact values. The line starting with //
// belongs to the string, so the loader has to accept comments in the JSON. Gate starts at speed 4
// so that the SetSpeed call with 2.5 makes a visible change, and spawn leaves out count so that
// its default can be checked. A closing parenthesis directly followed by a quote would end the raw
// string early.
const char* kEverythingScene = R"({
  // Every kind of field, written the way people write them.
  "objects": [
    {"name": "Map", "tag": "Level", "layer": 3, "children": [
      {"name": "Spawns", "children": [
        {"name": "Player", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2}}
      ]},
      {"name": "Gate", "components": [{"type": "Door", "speed": 4}]},
      {"name": "Lamp", "active": false, "components": [{"type": "LampDoor", "lamp": [0.5, 0.25, 1]}]},
      {"name": "Probe", "components": [{
        "type": "Everything",
        "count": -12, "small": 255, "speed": 0.1, "precise": 0.123456789012, "flag": true,
        "title": "门 \"one\"",
        "gait": "RUN", "gaitByNumber": 5,
        "v2": [1, 2], "v3": [1.5, -2, 3], "v4": [1, 2, 3, 4],
        "tint": [0.25, 0.5, 0.75], "hexTint": "#ff800040",
        "numbers": [3, 1, 2], "words": ["a", "b"],
        "spawn": {"label": "first", "point": "Map/Spawns/Player"},
        "spawns": [{"label": "x", "count": 1}, {"label": "y", "count": 2, "point": "Map/Gate"}],
        "target": "Map/Spawns/Player",
        "point": "Map/Spawns/Player",
        "door": "Map/Lamp#LampDoor",
        "anyDoor": "Map/Gate",
        "targets": ["Map", "Map/Gate", null],
        "crateTemplate": {"template": "templates/crate.json"},
        "sound": "Step",
        "onUse": {"target": "Map/Gate", "component": "Door", "operation": "SetSpeed", "argument": 2.5},
        "onDone": [{"target": "Map/Gate", "component": "Door", "operation": "Open"}]
      }]}
    ]}
  ]
})";

// Two objects, Crate and Lid, which is the size of 2 checked on the loaded template. The override
// rows of the mistake table depend on these names too: "Lid#Door" must resolve and "Nope" must
// not.
const char* kCrate = R"({"name": "Crate", "children": [{"name": "Lid", "components": [{"type": "Door"}]}]})";

// Goes the whole way from text to live objects: LoadSceneText parses and checks, InstantiateAll
// creates the objects in the engine, and the checks look them up by path.
TEST_F(ContentTest, EveryFieldKindLoadsToTheValuesWritten) {
  // Must be on disk before the load, because crateTemplate names this file and a template file
  // that is not found is a load error.
  Write("templates/crate.json", kCrate);
  auto scene = content().LoadSceneText("every.json", kEverythingScene);
  ASSERT_TRUE(scene) << scene.error();
  std::vector<dw::SceneObject*> roots = engine().InstantiateAll(**scene);
  ASSERT_EQ(roots.size(), 1u);

  dw::SceneObject* map = engine().Find("Map");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->tag(), "Level");
  EXPECT_EQ(map->layer(), 3);
  dw::SceneObject* player = engine().Find("Map/Spawns/Player");
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(dw::Approximately(player->transform()->localPosition(), dw::Vec3(1, 2, 3)));
  EXPECT_TRUE(dw::AnglesApproximately(player->transform()->localEulerAngles(), dw::Vec3(0, 90, 0)));
  // The file gives scale as the single number 2, which stands for all three axes.
  EXPECT_TRUE(dw::Approximately(player->transform()->localScale(), dw::Vec3(2, 2, 2)));
  dw::SceneObject* lamp = engine().Find("Map/Lamp");
  EXPECT_FALSE(lamp->activeSelf());
  // Three numbers make an opaque colour: the alpha left out becomes 1. The object was found by
  // path and its component read although it is inactive.
  EXPECT_EQ(lamp->GetComponent<LampDoor>()->lamp, dw::Color(0.5f, 0.25f, 1.0f, 1.0f));
  Door* gate = engine().Find("Map/Gate")->GetComponent<Door>();
  EXPECT_FLOAT_EQ(gate->speed, 4.0f);

  auto* e = engine().Find("Map/Probe")->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->count, -12);
  // 255 is the top of this field's range; the mistake table checks that 256 is refused.
  EXPECT_EQ(e->small, 255);
  EXPECT_FLOAT_EQ(e->speed, 0.1f);
  // Compared as a double: a detour through float would keep only about seven of the twelve digits
  // and fail here.
  EXPECT_DOUBLE_EQ(e->precise, 0.123456789012);
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->title, "门 \"one\"");
  EXPECT_EQ(e->gait, Gait::RUN);
  // The file writes the number 5. Numbers are the enum's own values and not positions in its list:
  // 3 is refused in the mistake table although Gait has three names.
  EXPECT_EQ(e->gaitByNumber, Gait::SNEAK);
  EXPECT_EQ(e->v2, dw::Vec2(1, 2));
  EXPECT_EQ(e->v3, dw::Vec3(1.5f, -2, 3));
  EXPECT_EQ(e->v4, dw::Vec4(1, 2, 3, 4));
  EXPECT_EQ(e->tint, dw::Color(0.25f, 0.5f, 0.75f, 1.0f));
  // Two hex digits per channel with alpha last: ff is 255/255 = 1, 80 is 128/255, 00 is 0 and 40
  // is 64/255.
  EXPECT_EQ(e->hexTint, dw::Color(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
  EXPECT_THAT(e->numbers, testing::ElementsAre(3, 1, 2));
  EXPECT_THAT(e->words, testing::ElementsAre("a", "b"));
  EXPECT_EQ(e->spawn.label, "first");
  EXPECT_EQ(e->spawn.count, 0);  // not written: keeps its default
  // The path names an object, but the field refers to a transform, so the reference lands on that
  // object's transform.
  EXPECT_EQ(e->spawn.point.Get(), player->transform());
  ASSERT_EQ(e->spawns.size(), 2u);
  EXPECT_EQ(e->spawns[1].label, "y");
  EXPECT_EQ(e->spawns[1].count, 2);
  EXPECT_EQ(e->spawns[1].point.Get(), gate->transform());
  EXPECT_EQ(e->target.Get(), player);
  EXPECT_EQ(e->point.Get(), player->transform());
  // The part after # picks the component by type. The field holds Ref<Door>, and a LampDoor is
  // accepted for it.
  EXPECT_EQ(e->door.Get(), lamp->GetComponent<LampDoor>());
  // Without a # part the loader looks on the object for a component that fits the field, here
  // Gate's Door.
  EXPECT_EQ(e->anyDoor.Get(), gate);
  ASSERT_EQ(e->targets.size(), 3u);
  EXPECT_EQ(e->targets[0].Get(), map);
  // A null in the list keeps its place as an empty reference, which is why the size is 3 and not
  // 2.
  EXPECT_EQ(e->targets[2].Get(), nullptr);
  ASSERT_TRUE(e->crateTemplate);
  EXPECT_EQ(e->crateTemplate->name(), "templates/crate.json");
  EXPECT_EQ(e->crateTemplate->size(), 2u);
  EXPECT_EQ(e->sound.name, "Step");
  // Has to come after the check that speed is 4, since Invoke calls SetSpeed on Gate's Door and
  // changes it to 2.5.
  EXPECT_TRUE(e->onUse.Invoke());
  EXPECT_FLOAT_EQ(gate->speed, 2.5f);
  ASSERT_EQ(e->onDone.size(), 1u);
  EXPECT_TRUE(e->onDone[0].Invoke());
  // One call of Open, made by onDone; onUse went to SetSpeed and left this counter alone.
  EXPECT_EQ(gate->opened, 1);
}

// Dumps the live objects, first one component against known fragments, then the whole scene
// through the loader and back to text.
TEST_F(ContentTest, TheDumpPrintsTheFieldsBackAndReadsBackTheSame) {
  Write("templates/crate.json", kCrate);
  auto scene = content().LoadSceneText("every.json", kEverythingScene);
  ASSERT_TRUE(scene) << scene.error();
  engine().InstantiateAll(**scene);
  const Everything* e = engine().Find("Map/Probe")->GetComponent<Everything>();
  std::string probe = dw::WriteJson(dw::DumpComponent(*e));
  // The dump uses one fixed spelling, so some fragments differ from the source text: the number 5
  // comes back as "SNEAK", colours come back as four numbers (128/255 prints as 0.5019608), and
  // "Map/Gate" gains the component it resolved to, "#Door".
  for (const char* written :
       {R"("count": -12)", R"("small": 255)", R"("speed": 0.1)", R"("precise": 0.123456789012)",
        R"("title": "门 \"one\"")", R"("gait": "RUN")", R"("gaitByNumber": "SNEAK")",
        R"("v3": [1.5, -2.0, 3.0])", R"("tint": [0.25, 0.5, 0.75, 1.0])",
        R"("hexTint": [1.0, 0.5019608, 0.0, 0.2509804])", R"("numbers": [3, 1, 2])",
        R"("point": "Map/Spawns/Player")", R"("door": "Map/Lamp#LampDoor")", R"("anyDoor": "Map/Gate#Door")",
        R"("template": "templates/crate.json")", R"("sound": "Step")", R"("operation": "SetSpeed")",
        R"("argument": 2.5)"}) {
    // A search for fragments, so the order of the fields in the dump does not matter here.
    EXPECT_NE(probe.find(written), std::string::npos) << written << "\nin\n" << probe;
  }
  // The dump is itself a scene file: loading it and dumping again gives the same text.
  std::string dump = dw::DumpScene(engine());
  auto again = content().LoadSceneText("dump.json", dump);
  ASSERT_TRUE(again) << again.error() << "\n" << dump;
  // The second dump is made from the loaded scene's own roots without instantiating them, so the
  // engine's objects stay single and paths such as "Map/Gate" stay unambiguous. Exact equality
  // also fixes the order of objects and fields.
  EXPECT_EQ(dw::DumpObjects((*again)->roots()), dump);
}

// One row per kind of mistake; `@` marks where the message must point.
TEST_F(ContentTest, EveryMistakeIsReportedWhereItWasMade) {
  Write("templates/crate.json", kCrate);
  Write("templates/a.json", R"({"name": "A", "children": [{"template": "templates/b.json"}]})");
  Write("templates/b.json", "{\"name\": \"B\",\n \"children\": [{\"template\": @\"templates/a.json\"}]}");
  Write("templates/broken.json", "{\"name\": \"Broken\" @\"tag\": \"x\"}");
  // A row must contain exactly one mistake and one @. For a bad value the mark stands before the
  // value; for an unknown key it stands before the key. The mark is in the scene text when file is
  // null, otherwise in the named file.
  struct Case {
    const char* what;
    const char* scene;  // the objects of the scene file
    const char* file;   // the file the message names; null for the scene itself
    // The place inside the JSON, counted from the root of the file the message names. Keys that
    // are not plain words appear quoted in brackets, as in overrides["Lid#Door"], and "$" is the
    // root itself, used when the text does not parse.
    const char* path;
    // Only a part of the message, matched as a substring.
    const char* message;
  };
  const Case cases[] = {
      {"unknown component", R"({"name": "M", "components": [{"type": @"Nope"}]})", nullptr,
       "objects[0].components[0].type", R"(unknown component type "Nope")"},
      {"unknown field", R"({"name": "M", "components": [{"type": "Door", @"sped": 2}]})", nullptr,
       "objects[0].components[0].sped", R"(Door has no field "sped")"},
      {"wrong type", R"({"name": "M", "components": [{"type": "Door", "speed": @"fast"}]})", nullptr,
       "objects[0].components[0].speed", "expected a number, found a string"},
      {"wrong type in an array",
       R"({"name": "M", "components": [{"type": "Everything", "numbers": [1, @2.5]}]})", nullptr,
       "objects[0].components[0].numbers[1]", "expected an integer, found a number"},
      {"integer out of range", R"({"name": "M", "components": [{"type": "Everything", "small": @256}]})",
       nullptr, "objects[0].components[0].small", "256 is out of range for this field (0..255)"},
      {"enum name not defined", R"({"name": "M", "components": [{"type": "Everything", "gait": @"FLY"}]})",
       nullptr, "objects[0].components[0].gait", R"("FLY" is not a value of Gait (WALK, RUN, SNEAK))"},
      {"enum number not defined", R"({"name": "M", "components": [{"type": "Everything", "gait": @3}]})",
       nullptr, "objects[0].components[0].gait", "3 is not a value of Gait (WALK, RUN, SNEAK)"},
      {"vector of the wrong size", R"({"name": "M", "transform": {"position": @[1, 2]}})", nullptr,
       "objects[0].transform.position", "a Vec3 is written as an array of 3 numbers, found 2"},
      {"bad colour", R"({"name": "M", "components": [{"type": "Everything", "tint": @"#12345"}]})", nullptr,
       "objects[0].components[0].tint", R"("#12345" is not a colour)"},
      {"unknown record field",
       R"({"name": "M", "components": [{"type": "Everything", "spawn": {@"lable": "x"}}]})", nullptr,
       "objects[0].components[0].spawn.lable", R"(Spawn has no field "lable")"},
      {"unknown object key", R"({"name": "M", @"colour": 1})", nullptr, "objects[0].colour",
       R"(unknown key "colour")"},
      {"unresolved path", R"({"name": "M", "components": [{"type": "Everything", "target": @"M/Nowhere"}]})",
       nullptr, "objects[0].components[0].target", R"("M/Nowhere": M has no child named "Nowhere")"},
      {"unresolved root", R"({"name": "M", "components": [{"type": "Everything", "target": @"Q/R"}]})",
       nullptr, "objects[0].components[0].target", R"("Q/R": there is no root object named "Q")"},
      {"ambiguous path",
       R"({"name": "M", "children": [{"name": "Twin"}, {"name": "Twin"}], "components": [{"type": "Everything", "target": @"M/Twin"}]})",
       nullptr, "objects[0].components[0].target", R"("M/Twin" is ambiguous: M has 2 children named "Twin")"},
      {"reference to the wrong component type",
       R"({"name": "M", "components": [{"type": "Everything", "door": @"M#Everything"}]})", nullptr,
       "objects[0].components[0].door",
       R"("M#Everything" refers to Everything, but this field holds Ref<Door>)"},
      {"reference to an object without the component",
       R"({"name": "M", "components": [{"type": "Everything", "door": @"M"}]})", nullptr,
       "objects[0].components[0].door", R"("M": M has no Door component)"},
      {"operation not registered",
       R"({"name": "M", "components": [{"type": "Door"}, {"type": "Everything", "onUse": {"target": "M", "component": "Door", "operation": @"Slam"}}]})",
       nullptr, "objects[0].components[1].onUse.operation", R"(Door has no operation "Slam")"},
      {"asset not known", R"({"name": "M", "components": [{"type": "Everything", "sound": @"Boom"}]})",
       nullptr, "objects[0].components[0].sound", R"(no sound named "Boom")"},
      {"missing file", R"({"template": @"templates/none.json"})", nullptr, "objects[0].template",
       "templates/none.json: no such file"},
      {"missing template of a field",
       R"({"name": "M", "components": [{"type": "Everything", "crateTemplate": {"template": @"templates/gone.json"}}]})",
       nullptr, "objects[0].components[0].crateTemplate.template", "templates/gone.json: no such file"},
      {"file outside the content folder", R"({"template": @"../outside.json"})", nullptr,
       "objects[0].template", "is outside the content folder"},
      {"cycle of template instances", R"({"template": "templates/a.json"})", "templates/b.json",
       "children[0].template", "template cycle: templates/a.json -> templates/b.json -> templates/a.json"},
      {"syntax error in a template", R"({"template": "templates/broken.json"})", "templates/broken.json", "$",
       "expected ',' or '}'"},
      {"override of a missing child",
       R"({"template": "templates/crate.json", "overrides": {@"Nope#Door": {}}})", nullptr,
       R"(objects[0].overrides["Nope#Door"])", R"("Nope": Crate has no child named "Nope")"},
      {"override of a missing field",
       R"({"template": "templates/crate.json", "overrides": {"Lid#Door": {@"sped": 1}}})", nullptr,
       R"(objects[0].overrides["Lid#Door"].sped)", R"(Door has no field "sped")"},
      {"the transform as a component", R"({"name": "M", "components": [{"type": @"Transform"}]})", nullptr,
       "objects[0].components[0].type", "the Transform is written in the object's \"transform\""},
  };
  // For each row: find the mark, turn its offset into a line and column, remove it, load, and
  // compare the one diagnostic with the row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string objects = c.scene;
    std::string marked = "{\"objects\": [\n" + objects + "\n]}";
    std::string sceneText = marked;
    std::string markedFile = c.file ? std::string() : marked;
    if (c.file) {
      // Reads the file with its mark still in it. The stream is closed at the end of this block,
      // before the same file is written again below.
      std::ifstream in(dir() / c.file);
      markedFile.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t at = markedFile.find('@');
    // A row without a mark would send the loop below past the end of the text, so the test stops
    // here instead.
    ASSERT_NE(at, std::string::npos);
    uint32_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
      if (markedFile[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(markedFile[i]) & 0xC0) != 0x80) {
        // Columns count characters and not bytes. UTF-8 continuation bytes have the form 10xxxxxx
        // and are skipped, so a three-byte character such as 门 moves the column by one.
        ++column;
      }
    }
    // Once the mark is gone, the character after it moves to the same offset, so the position
    // worked out above is that of the faulty token.
    if (!c.file) sceneText.erase(at, 1);
    // Loaded templates are shared between loads, so the library is cleared to let each row start
    // fresh and read its files again.
    content().Clear();
    if (c.file) {
      std::string fixed = markedFile;
      fixed.erase(at, 1);
      // The loader must see the file without the mark, or the stray @ would be a syntax error of
      // its own.
      Write(c.file, fixed);
    }
    auto result = content().LoadSceneText("scene.json", sceneText);
    // Puts the mark back after the load, so that a further row naming the same file would still
    // find it.
    if (c.file) Write(c.file, markedFile);
    EXPECT_FALSE(result.ok());
    // Exactly one: a mistake must not set off follow-up messages. The assertion also guards the
    // [0] below.
    ASSERT_EQ(content().diagnostics().size(), 1u) << result.error();
    const dw::Diagnostic& d = content().diagnostics()[0];
    // Scene text comes from memory, so the message carries the name given to LoadSceneText. A
    // template's message carries the template's own file, not the scene that asked for it.
    EXPECT_EQ(d.file, c.file ? Shown(c.file) : "scene.json");
    EXPECT_EQ(d.line, line);
    EXPECT_EQ(d.column, column);
    EXPECT_EQ(d.path, c.path);
    EXPECT_THAT(d.message, testing::HasSubstr(c.message));
    // The error text starts with the place in the form file:line:column: path, for example
    // "scene.json:2:15: objects[0].colour: ".
    EXPECT_THAT(result.error(), testing::StartsWith(d.file + ":" + std::to_string(line) + ":" +
                                                    std::to_string(column) + ": " + c.path + ": "));
  }
}

// Loading goes on after a mistake to collect the others, yet the result is all or nothing. This
// one goes through the build list, so it also covers how the engine handles a scene that fails.
TEST_F(ContentTest, AFileWithTenMistakesReportsTenAndCreatesNothing) {
  const char* text = R"({"objects": [
    {"name": "A", "components": [{"type": "Nope"}]},
    {"name": "B", "components": [{"type": "Door", "sped": 1}]},
    {"name": "C", "components": [{"type": "Door", "speed": "fast"}]},
    {"name": "D", "components": [{"type": "Everything", "gait": "FLY"}]},
    {"name": "E", "components": [{"type": "Everything", "target": "Z/Y"}]},
    {"name": "F", "components": [{"type": "Everything", "door": "F#Everything"}]},
    {"name": "G", "transform": {"position": [1]}},
    {"name": "H", "layer": 40},
    {"name": "I", "active": "yes"},
    {"template": "templates/none.json"}
  ]})";
  Write("scenes/bad.json", text);
  dw::Project project;
  project.scenes = {"scenes/bad.json"};
  engine().SetBuildScenes(content().BuildList(project));
  engine().LoadScene(0);
  EXPECT_EQ(engine().objectCount(), 0u);
  ASSERT_EQ(content().diagnostics().size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(content().diagnostics()[i].line, i + 2);
  // The scene entry logs each problem as a located line.
  EXPECT_EQ(log.Count(Shown("scenes/bad.json") + ":"), 10);
  // The scene's name is its file name without folder and extension: scenes/bad.json becomes "bad".
  EXPECT_TRUE(log.Contains("scene bad failed to load"));
}

// Three levels: the scene holds two rooms, and each room holds two lamps. Paths inside a template
// file use that file's own root name ("Lamp/Bulb", "Room/Left") and must still resolve when the
// instance is renamed.
TEST_F(ContentTest, InstancesNestWithOverridesAndKeepTheirOwnReferences) {
  // A lamp: its LampDoor points at its own bulb.
  Write("templates/lamp.json", R"({
    "name": "Lamp",
    "children": [{"name": "Bulb", "components": [{"type": "Door", "speed": 1}]}],
    "components": [{"type": "Everything", "anyDoor": "Lamp/Bulb", "title": "lamp"}]
  })");
  // A room with two lamps, the second one changed.
  Write("templates/room.json", R"({
    "name": "Room",
    "children": [
      {"template": "templates/lamp.json", "name": "Left"},
      {"template": "templates/lamp.json", "name": "Right", "transform": {"position": [4, 0, 0]},
       "overrides": {"#Everything": {"title": "right lamp", "target": "Room/Left"},
                     "Bulb#Door": {"speed": 3}, "Bulb": {"active": false}}}
    ]
  })");
  // Override keys are paths below the instance's root, so "Right/Bulb#Door" under Hall is the Door
  // on Hall/Right/Bulb. A key that starts with #, as in room.json, means the root itself. The
  // target "Cellar" is declared after Hall, so references cannot be resolved until the whole file
  // has been read.
  const char* scene = R"({"objects": [
    {"template": "templates/room.json", "name": "Hall",
     "overrides": {"Right/Bulb#Door": {"locked": true}, "Left#Everything": {"target": "Cellar"}}},
    {"template": "templates/room.json", "name": "Cellar"}
  ]})";
  auto loaded = content().LoadSceneText("house.json", scene);
  ASSERT_TRUE(loaded) << loaded.error();
  engine().InstantiateAll(**loaded);

  dw::SceneObject* hallLeft = engine().Find("Hall/Left");
  dw::SceneObject* hallRight = engine().Find("Hall/Right");
  dw::SceneObject* cellarRight = engine().Find("Cellar/Right");
  ASSERT_TRUE(hallLeft && hallRight && cellarRight);
  auto* leftLamp = hallLeft->GetComponent<Everything>();
  auto* rightLamp = hallRight->GetComponent<Everything>();
  auto* cellarLamp = cellarRight->GetComponent<Everything>();
  EXPECT_EQ(leftLamp->title, "lamp");
  EXPECT_EQ(rightLamp->title, "right lamp");
  // Each lamp's reference points at its own bulb.
  EXPECT_EQ(leftLamp->anyDoor.Get(), engine().Find("Hall/Left/Bulb")->GetComponent<Door>());
  EXPECT_EQ(rightLamp->anyDoor.Get(), engine().Find("Hall/Right/Bulb")->GetComponent<Door>());
  EXPECT_EQ(cellarLamp->anyDoor.Get(), engine().Find("Cellar/Right/Bulb")->GetComponent<Door>());
  // The room's override resolves in the room; the scene's override in the scene.
  EXPECT_EQ(rightLamp->target.Get(), hallLeft);
  // The same override text, "Room/Left", gives each room its own Left.
  EXPECT_EQ(cellarLamp->target.Get(), engine().Find("Cellar/Left"));
  EXPECT_EQ(leftLamp->target.Get(), engine().Find("Cellar"));
  // Overrides at every level apply, in order, to fields and object settings.
  Door* hallBulb = engine().Find("Hall/Right/Bulb")->GetComponent<Door>();
  // The lamp file says 1 and the room's override says 3. The scene's override of the same Door
  // sets only locked, so the 3 must survive it.
  EXPECT_FLOAT_EQ(hallBulb->speed, 3.0f);
  EXPECT_TRUE(hallBulb->locked);
  // Hall's override must not reach the room template, or Cellar would be locked as well.
  EXPECT_FALSE(engine().Find("Cellar/Right/Bulb")->GetComponent<Door>()->locked);
  // An override key without a # part, "Bulb", changes the object's own settings and not a
  // component's.
  EXPECT_FALSE(hallBulb->gameObject()->activeSelf());
  EXPECT_TRUE(engine().Find("Hall/Left/Bulb")->activeSelf());
  EXPECT_TRUE(dw::Approximately(hallRight->transform()->localPosition(), dw::Vec3(4, 0, 0)));
}

// Builds the same template twice, once from JSON and once through calls, and puts both through the
// same checks.
TEST_F(ContentTest, ATemplateFromAFileInstantiatesLikeOneBuiltInCode) {
  Write("templates/key.json", R"({
    "name": "Key", "tag": "Items", "layer": 4,
    "children": [{"name": "Mesh", "transform": {"position": [0, 1, 0]}, "components": [{"type": "Door"}]}],
    "components": [{"type": "Everything", "anyDoor": "Key/Mesh", "target": "Key", "count": 7}]
  })");
  auto fromFile = content().LoadTemplate("templates/key.json");
  ASSERT_TRUE(fromFile) << fromFile.error();

  dw::Template inCode("key");
  dw::SceneObject* root = inCode.CreateObject("Key");
  root->SetTag("Items");
  root->SetLayer(4);
  dw::SceneObject* mesh = inCode.CreateObject("Mesh", root);
  mesh->transform()->SetLocalPosition({0, 1, 0});
  Door* meshDoor = mesh->AddComponent<Door>();
  auto* e = root->AddComponent<Everything>();
  e->anyDoor = meshDoor;
  e->target = root;
  e->count = 7;

  // The file version and the code version take turns; both are compared with the file version's
  // dump, so a difference between the two shows up.
  for (const dw::Template* t : std::vector<const dw::Template*>{fromFile->get(), &inCode}) {
    dw::SceneObject* a = engine().Instantiate(*t, dw::Vec3(5, 0, 0), dw::Quat(1, 0, 0, 0));
    dw::SceneObject* b = engine().Instantiate(*t);
    for (dw::SceneObject* copy : {a, b}) {
      auto* ce = copy->GetComponent<Everything>();
      // References inside a template must point into the copy and not back at the template. The
      // search starts from the copy because the engine soon holds several roots named "Key", which
      // a path from the root could not tell apart.
      EXPECT_EQ(ce->anyDoor.Get(), copy->transform()->Find("Mesh")->gameObject()->GetComponent<Door>());
      EXPECT_EQ(ce->target.Get(), copy);
      EXPECT_TRUE(copy->activeInHierarchy());
    }
    // Uses b because a was given another position, which would show in its dump.
    EXPECT_EQ(dw::WriteJson(dw::DumpObject(*b)), dw::WriteJson(dw::DumpObject(*(*fromFile)->root())));
    EXPECT_TRUE(dw::Approximately(a->transform()->position(), dw::Vec3(5, 0, 0)));
  }
}

TEST_F(ContentTest, TemplatesLoadOnceAndAreShared) {
  Write("templates/crate.json", kCrate);
  auto first = content().LoadTemplate("templates/crate.json");
  // A different spelling of the same path; it has to lead to the same shared template and not to a
  // second load.
  auto second = content().LoadTemplate("templates/./crate.json");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->get(), second->get());
  auto scene = content().LoadSceneText("two.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Everything", "crateTemplate": {"template": "templates/crate.json"}}]},
    {"name": "B", "components": [{"type": "Everything", "crateTemplate": {"template": "templates/crate.json"}}]}
  ]})");
  ASSERT_TRUE(scene) << scene.error();
  engine().InstantiateAll(**scene);
  // Compares pointers: the field in the scene holds the very template loaded beforehand, not an
  // equal copy.
  EXPECT_EQ(engine().Find("A")->GetComponent<Everything>()->crateTemplate.get(), first->get());
  EXPECT_EQ(engine().Find("B")->GetComponent<Everything>()->crateTemplate.get(), first->get());
}

TEST_F(ContentTest, TheProjectGivesBuildIndicesLayersAndTags) {
  Write("project.json", R"({
    "scenes": ["scenes/first.json", "scenes/second.json"],
    "layers": {"Default": 0, "Ignore Raycast": 2, "Player": 8},
    "tags": ["Untagged", "Player"]
  })");
  Write("scenes/first.json", R"({"objects": [{"name": "Hero", "tag": "Player", "layer": "Player"}]})");
  Write("scenes/second.json",
        R"({"objects": [{"name": "Ray", "layer": "Ignore Raycast"}, {"name": "Other"}]})");
  // Loaded before the scenes, because they write layers by name and the numbers come from this
  // file: "Player" is 8 and "Ignore Raycast" is 2.
  auto project = content().LoadProject();
  ASSERT_TRUE(project) << project.error();
  EXPECT_EQ(project->layers.at("Ignore Raycast"), 2);
  // Switched on before the scenes load, so that the creation lines counted below are captured.
  CaptureTrace("scene");
  engine().SetBuildScenes(content().BuildList(*project));
  ASSERT_EQ(engine().sceneCount(), 2);
  EXPECT_EQ(engine().scene(1)->name, "second");
  engine().LoadScene(0);
  EXPECT_EQ(engine().Find("Hero")->layer(), 8);
  engine().LoadScene("second");
  Step();
  // Loading the second scene removes the objects of the first.
  EXPECT_EQ(engine().Find("Hero"), nullptr);
  EXPECT_EQ(engine().Find("Ray")->layer(), 2);
  EXPECT_EQ(TraceCount("scene create Ray"), 1);
  EXPECT_EQ(TraceCount("scene create Other"), 1);

  auto bad = content().LoadSceneText(
      "tags.json", R"({"objects": [{"name": "X", "tag": "Monster"}, {"name": "Y", "layer": "Water"}]})");
  // Both mistakes are reported from one load: a tag and a layer that project.json does not list.
  ASSERT_EQ(content().diagnostics().size(), 2u);
  EXPECT_THAT(bad.error(), testing::HasSubstr(R"("Monster" is not one of the tags in project.json)"));
  EXPECT_THAT(bad.error(), testing::HasSubstr(R"("Water" is not one of the layers in project.json)"));

  // Three mistakes: a scene file that does not exist, two layers with the same number, and an
  // unknown key. All three must be reported.
  Write("project.json", R"({"scenes": ["scenes/missing.json"], "layers": {"A": 1, "B": 1}, "extra": 1})");
  content().Clear();
  auto broken = content().LoadProject();
  EXPECT_FALSE(broken);
  EXPECT_EQ(content().diagnostics().size(), 3u) << broken.error();
}

}  // namespace
