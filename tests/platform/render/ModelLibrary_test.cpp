#include "platform/render/ModelLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "support/HostileFiles.h"
#include "support/TestWorld.h"

namespace lapline {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A folder of its own per test: tests run in parallel processes.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "lapline-model-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and it creates the folder as well as naming it.
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    fs::remove_all(path, ec);
  }
};

// One triangle and one quad: the quad node sits under a parent that moves it up 1 and scales it
// by 2; the triangle node mirrors x, which must turn its winding back. Buffer: 3 triangle
// positions, 4 quad positions, 4 quad normals, 4 quad colours (normalised bytes), 6 quad
// indices (u16) + 3 triangle indices (u8).
struct Fixture {
  // The buffer only grows while it is built, so offsets returned by put() stay valid. The JSON
  // records them, so a test that changes bytes later must keep the positions and the size.
  std::vector<unsigned char> bin;
  Json gltf;

  // Appends the values as raw bytes and returns the offset where they start. Zero bytes are added
  // first until the size is a multiple of 4, which keeps floats and vertex data aligned as glTF
  // asks.
  template <class T>
  size_t put(const std::vector<T>& values) {
    while (bin.size() % 4) bin.push_back(0);
    size_t at = bin.size();
    bin.resize(at + values.size() * sizeof(T));
    std::memcpy(bin.data() + at, values.data(), values.size() * sizeof(T));
    return at;
  }

  Fixture() {
    // With these sizes the offsets come out as 0, 36, 84, 132, 148 and 160. The three index bytes
    // end at 163, and the padding after them brings the buffer to 164.
    size_t triPos = put<float>({0, 0, 0, 1, 0, 0, 0, 1, 0});
    size_t quadPos = put<float>({-0.5f, 0, -0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0, 0.5f});
    size_t quadNrm = put<float>({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
    size_t quadCol = put<uint8_t>({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
    // Wound so that the faces agree with the stored normals: for 0, 2, 1 the edges (1, 0, 1) and
    // (1, 0, 0) have the cross product (0, 1, 0).
    size_t quadIdx = put<uint16_t>({0, 2, 1, 0, 3, 2});
    size_t triIdx = put<uint8_t>({0, 1, 2});
    while (bin.size() % 4) bin.push_back(0);
    auto view = [&](size_t off, size_t len) { return Json{{"buffer", 0}, {"byteOffset", off}, {"byteLength", len}}; };
    // The Json type turns a braced list of string-and-value pairs into an object, so the lists of
    // objects are spelled with Json::array. The scene names nodes 0 and 2 as roots; node 1 is
    // reached only as a child of node 0, which is how the parent's transform comes into play.
    // Accessor n reads buffer view n, so the order of both lists matters.
    gltf = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", Json::array({{{"nodes", {0, 2}}}})},
        {"nodes", Json::array({
                      {{"name", "Body"}, {"translation", {0, 1, 0}}, {"scale", {2, 2, 2}}, {"children", {1}}},
                      {{"name", "Roof"}, {"mesh", 0}},
                      {{"name", "Mirror"}, {"mesh", 1}, {"scale", {-1, 1, 1}}},
                  })},
        {"meshes", Json::array({
                       {{"name", "quad"},
                        {"primitives", Json::array({{{"attributes", {{"POSITION", 1}, {"NORMAL", 2}, {"COLOR_0", 3}}},
                                                     {"indices", 4},
                                                     {"material", 0}}})}},
                       {{"name", "tri"}, {"primitives", Json::array({{{"attributes", {{"POSITION", 0}}}, {"indices", 5}, {"material", 1}}})}},
                   })},
        {"materials", Json::array({
                          {{"name", "paint"},
                           {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 0.125, 1}}, {"roughnessFactor", 0.3}, {"metallicFactor", 0.8}}}},
                          {{"name", "lamp"},
                           {"emissiveFactor", {1, 0.5, 0}},
                           {"extensions", {{"KHR_materials_emissive_strength", {{"emissiveStrength", 4}}}}},
                           {"alphaMode", "BLEND"},
                           {"doubleSided", true}},
                      })},
        {"extensionsUsed", {"KHR_materials_emissive_strength"}},
        {"accessors", Json::array({
                          {{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}, {"min", {0, 0, 0}}, {"max", {1, 1, 0}}},
                          {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}, {"min", {-0.5, 0, -0.5}}, {"max", {0.5, 0, 0.5}}},
                          {{"bufferView", 2}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
                          {{"bufferView", 3}, {"componentType", 5121}, {"normalized", true}, {"count", 4}, {"type", "VEC4"}},
                          {{"bufferView", 4}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}},
                          {{"bufferView", 5}, {"componentType", 5121}, {"count", 3}, {"type", "SCALAR"}},
                      })},
        {"bufferViews", Json::array({view(triPos, 36), view(quadPos, 48), view(quadNrm, 48), view(quadCol, 16),
                                     view(quadIdx, 12), view(triIdx, 3)})},
    };
    // The uri is relative to the .gltf file and must match the name write() gives the buffer.
    gltf["buffers"] = Json::array({{{"uri", "model.bin"}, {"byteLength", bin.size()}}});
  }

  // As one GLB: the JSON chunk padded with spaces, then the BIN chunk; `binLength` overrides
  // the BIN chunk's length field.
  std::string writeGlb(const fs::path& dir, std::optional<uint32_t> binLength = std::nullopt) const {
    Json j = gltf;
    j["buffers"] = Json::array({{{"byteLength", bin.size()}}});
    std::string text = j.dump();
    while (text.size() % 4) text += ' ';
    std::string out = "glTF";
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    u32(uint32_t(12 + 8 + text.size() + 8 + bin.size()));
    u32(uint32_t(text.size()));
    u32(0x4E4F534A);
    out += text;
    u32(binLength.value_or(uint32_t(bin.size())));
    u32(0x004E4942);
    out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
    std::ofstream(dir / "model.glb", std::ios::binary) << out;
    return (dir / "model.glb").string();
  }

  // Both streams are temporaries that close at the end of their statements, so the files are
  // complete before the path is returned. The folder must already exist.
  std::string write(const fs::path& dir) const {
    std::ofstream(dir / "model.bin", std::ios::binary).write(reinterpret_cast<const char*>(bin.data()), std::streamsize(bin.size()));
    std::ofstream(dir / "model.gltf") << gltf.dump();
    return (dir / "model.gltf").string();
  }
};

// A fixture damaged one way per case: each refused, with the reason (part of the error).
struct DamageCase {
  const char* name;
  std::function<void(Fixture&)> damage;
  const char* reason;
};

void expectEachRefused(const std::vector<DamageCase>& cases) {
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Fixture f;
    c.damage(f);
    std::string err;
    EXPECT_EQ(ModelLibrary::loadFile(f.write(dir.path), err), nullptr);
    EXPECT_FALSE(err.empty());
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST(ModelLibrary, ReadsMeshesWithNodeTransformsMaterialsAndBounds) {
  TempDir dir;
  std::string err;
  auto model = ModelLibrary::loadFile(Fixture().write(dir.path), err);
  ASSERT_NE(model, nullptr) << err;
  // One mesh for each node that carries one; Body has none and adds only its transform.
  ASSERT_EQ(model->meshes.size(), 2u);

  // Looked up by the node's name, not by the glTF mesh name, which is "quad".
  const ModelMesh* roof = model->mesh("Roof");
  ASSERT_NE(roof, nullptr);
  ASSERT_EQ(roof->positions.size(), 4u);
  // (0.5, 0, 0.5) scaled by 2 and raised 1.
  EXPECT_FLOAT_EQ(roof->positions[2].x, 1.0f);
  EXPECT_FLOAT_EQ(roof->positions[2].y, 1.0f);
  EXPECT_FLOAT_EQ(roof->positions[2].z, 1.0f);
  EXPECT_FLOAT_EQ(roof->normals[0].y, 1.0f);  // unit length after the scale
  // The positive scale leaves the winding as stored, and the 16-bit indices are widened to 32
  // bits.
  EXPECT_EQ(roof->indices, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
  ASSERT_EQ(roof->colors.size(), 4u);
  EXPECT_FLOAT_EQ(roof->colors[1].g, 1.0f);
  EXPECT_NEAR(roof->colors[3].a, 128 / 255.0f, 1e-6);
  // The corner at -0.5 scaled by 2; bounds are taken after the node transforms. The quad is flat
  // at height 1, which gives the largest y below.
  EXPECT_FLOAT_EQ(roof->boundsMin.x, -1.0f);
  EXPECT_FLOAT_EQ(roof->boundsMax.y, 1.0f);
  ASSERT_EQ(roof->material, 0);

  const ModelMesh* mirror = model->mesh("Mirror");
  ASSERT_NE(mirror, nullptr);
  EXPECT_FLOAT_EQ(mirror->positions[1].x, -1.0f);
  // Mirrored, the corners are (0,0,0), (-1,0,0) and (0,1,0). Taken as 0, 2, 1 the edges (0,1,0)
  // and (-1,0,0) have the cross product (0,0,1), so the made normal points along +z.
  EXPECT_EQ(mirror->indices, (std::vector<uint32_t>{0, 2, 1}));  // wound back after the mirror
  // No normals in the file: made from the faces, facing the viewer of the kept winding.
  EXPECT_NEAR(mirror->normals[0].z, 1.0f, 1e-6);

  // The model's box joins both meshes: the lowest y, 0, comes from the triangle, and the largest
  // z, 1, from the quad.
  EXPECT_FLOAT_EQ(model->boundsMin.x, -1.0f);
  EXPECT_FLOAT_EQ(model->boundsMin.y, 0.0f);
  EXPECT_FLOAT_EQ(model->boundsMax.z, 1.0f);

  ASSERT_EQ(model->materials.size(), 2u);
  const ModelMaterial& paint = model->materials[0];
  EXPECT_EQ(paint.name, "paint");
  // The factors arrive unchanged, with no sRGB conversion.
  EXPECT_EQ(paint.baseColor, Color(0.5f, 0.25f, 0.125f, 1));
  EXPECT_FLOAT_EQ(paint.roughness, 0.3f);
  EXPECT_FLOAT_EQ(paint.metallic, 0.8f);
  EXPECT_FALSE(paint.transparent);
  const ModelMaterial& lamp = model->materials[1];
  EXPECT_FLOAT_EQ(lamp.emissive.x, 4.0f);  // times the emissive strength
  EXPECT_FLOAT_EQ(lamp.emissive.y, 2.0f);
  EXPECT_TRUE(lamp.transparent);
  EXPECT_TRUE(lamp.doubleSided);
}

TEST(ModelLibrary, RefusesDamagedFilesWithTheReason) {
  const std::vector<DamageCase> cases = {
      {"index past the last vertex", [](Fixture& f) { f.bin[f.gltf["bufferViews"][5]["byteOffset"].get<size_t>() + 2] = 9; },
       "an index points past the last vertex"},
      {"accessor longer than its view", [](Fixture& f) { f.gltf["accessors"][1]["count"] = 40; }, "accessor"},
      {"view past the buffer", [](Fixture& f) { f.gltf["bufferViews"][2]["byteOffset"] = 100000; }, ""},
      {"missing accessor", [](Fixture& f) { f.gltf["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 42; }, ""},
      {"missing material", [](Fixture& f) { f.gltf["meshes"][1]["primitives"][0]["material"] = 7; }, ""},
      {"node loop", [](Fixture& f) { f.gltf["nodes"][1]["children"] = {0}; }, ""},
      {"no triangles", [](Fixture& f) { f.gltf["scenes"][0]["nodes"] = Json::array(); }, "holds no triangles"},
      {"not glTF 2", [](Fixture& f) { f.gltf = Json{{"hello", "world"}}; }, "not a readable glTF 2.0 file"},
  };
  expectEachRefused(cases);

  TempDir dir;
  std::ofstream(dir.path / "noise.glb") << "glTF but not really";
  std::string err;
  EXPECT_EQ(ModelLibrary::loadFile((dir.path / "noise.glb").string(), err), nullptr);
  EXPECT_NE(err.find("not a readable glTF"), std::string::npos) << err;
}

// Small files that would ask for huge work or overflow a stack: each refused with the limit
// named, at once (the sanitizer build holds that nothing is written past an allocation).
TEST(ModelLibrary, RefusesFilesAskingForHugeWorkWithTheLimitNamed) {
  // Accessor `accessor` without a buffer view (all zeros) claiming `count` elements; the
  // triangle's own indices dropped where `unindexed`.
  auto noView = [](int accessor, uint64_t count, bool unindexed) {
    return [=](Fixture& f) {
      f.gltf["accessors"][accessor].erase("bufferView");
      f.gltf["accessors"][accessor]["count"] = count;
      if (unindexed) f.gltf["meshes"][1]["primitives"][0].erase("indices");
    };
  };
  const uint64_t wraps = (uint64_t(1) << 62) + 1;  // times 4 bytes wraps to 4
  const std::vector<DamageCase> cases = {
      {"no buffer view and a count whose size wraps", noView(0, wraps, false), "more than 2000000 vertices"},
      {"no buffer view and 30 million vertices", noView(0, 30'000'000, true), "more than 2000000 vertices"},
      {"a normal accessor with no buffer view and a count whose size wraps", noView(2, wraps, false),
       "NORMAL accessor has more than 6000000 elements"},
      {"no buffer view and 5 million vertices", noView(0, 5'000'000, true), "more than 2000000 vertices"},
      {"one node shared 40 levels deep", [](Fixture& f) {
         Json nodes = Json::array();
         for (int i = 0; i < 40; ++i) nodes.push_back({{"mesh", 1}, {"children", {i + 1, i + 1}}});
         nodes.push_back({{"mesh", 1}});
         f.gltf["nodes"] = nodes;
         f.gltf["scenes"][0]["nodes"] = {0};
       }, "more than 65536 node instances"},
      {"a node chain 30,000 deep", [](Fixture& f) {
         Json nodes = Json::array();
         for (int i = 0; i < 30'000; ++i) nodes.push_back({{"children", {i + 1}}});
         nodes.push_back({{"mesh", 1}});
         f.gltf["nodes"] = nodes;
         f.gltf["scenes"][0]["nodes"] = {0};
       }, "nest more than 256 deep"},
      {"a million scene roots", [](Fixture& f) { f.gltf["scenes"][0]["nodes"] = std::vector<int>(1'000'000, 2); },
       "more than 10000 root nodes"},
  };
  expectEachRefused(cases);
  // A buffer named outside the model's folder is not read, even where it exists.
  TempDir dir;
  Fixture f;
  f.write(dir.path);
  f.gltf["buffers"][0]["uri"] = "../model.bin";
  fs::create_directories(dir.path / "sub");
  std::string err;
  EXPECT_EQ(ModelLibrary::loadFile(f.write(dir.path / "sub"), err), nullptr);
  EXPECT_NE(err.find("outside the model's folder"), std::string::npos) << err;
}

TEST(ModelLibrary, RefusesTextsAndContainersThatDoNotFit) {
  TempDir dir;
  std::string err;
  // JSON nested a million deep: judged before tinygltf recurses into it.
  std::ofstream(dir.path / "deep.gltf") << R"({"asset": {"version": "2.0"}, "extras": )" << std::string(1'000'000, '[')
                                         << std::string(1'000'000, ']') << "}";
  EXPECT_EQ(ModelLibrary::loadFile((dir.path / "deep.gltf").string(), err), nullptr);
  EXPECT_NE(err.find("nests more than 512 levels deep"), std::string::npos) << err;

  const Fixture f;
  ASSERT_NE(ModelLibrary::loadFile(f.writeGlb(dir.path), err), nullptr) << err;
  const uint32_t bin = uint32_t(f.bin.size());
  struct Chunk {
    const char* name;
    uint32_t binLength;
  };
  // A BIN chunk length that counts its own 8-byte header reaches 8 bytes past the file.
  for (const Chunk& c : {Chunk{"counting its header", bin + 8}, Chunk{"past the end", bin + 4096}, Chunk{"huge", 0xfffffff0u}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ModelLibrary::loadFile(f.writeGlb(dir.path, c.binLength), err), nullptr);
    EXPECT_NE(err.find("the BIN chunk does not fit the file"), std::string::npos) << err;
  }
}

// Anything but a regular file, as the model or as the buffer it names, is refused by kind.
TEST(ModelLibrary, RefusesWhatIsNotARegularFile) {
  for (const test::HostileFile& h : test::hostileFiles())
    for (const char* which : {"model.gltf", "model.bin"}) {
      SCOPED_TRACE(std::string(h.what) + " as " + which);
      TempDir dir;
      const std::string model = Fixture().write(dir.path);
      h.make((dir.path / which).string());
      std::string err;
      EXPECT_EQ(ModelLibrary::loadFile(model, err), nullptr);
      const std::string kind = std::string(h.what) == "a folder" ? "a folder" : std::string(h.what) == "a named pipe" ? "a named pipe" : std::string(h.what) == "a link to /dev/zero" ? "a device" : "larger than";
      EXPECT_NE(err.find(kind), std::string::npos) << err;
    }
}

// Through the cache, from the world's assets folder: one load, one error per bad name.
TEST(ModelLibrary, CachesModelsAndLogsEachBadNameOnce) {
  TempDir assets;
  fs::create_directories(assets.path / "models" / "cars");
  Fixture().write(assets.path / "models" / "cars");
  fs::create_directories(assets.path / "config");
  std::ofstream(assets.path / "config" / "game.json") << "{}";
  // Declared after the folder, so it is destroyed first and the folder outlives the world that
  // uses it.
  test::TestWorld world(assets.path.string());
  ModelLibrary::clear();

  const ModelData* a = ModelLibrary::get("cars/model.gltf");
  ASSERT_NE(a, nullptr);
  // The same pointer shows that the second call was answered from the cache. The library owns the
  // model, so the pointer must not be used after clear().
  EXPECT_EQ(ModelLibrary::get("cars/model.gltf"), a);

  // A file that does not exist, a path that climbs out of the models folder, and a file that is
  // not a model. The second would lead back to the real model, so it is refused for its name and
  // not because the file is absent.
  for (const char* bad : {"cars/missing.glb", "../models/cars/model.gltf", "cars/model.bin"}) {
    SCOPED_TRACE(bad);
    int before = world.errorCount();
    EXPECT_EQ(ModelLibrary::get(bad), nullptr);
    EXPECT_EQ(ModelLibrary::get(bad), nullptr);
    // Two failed calls add one error, so the failure itself is remembered too.
    EXPECT_EQ(world.errorCount(), before + 1);
    EXPECT_TRUE(world.loggedContaining(std::string("Model '") + bad + "'"));
  }

  // Read without the cache (the renderer keeps its own copy): a fresh copy each time, and a
  // bad name still logged once.
  auto fresh = ModelLibrary::read("cars/model.gltf");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh.get(), a);
  EXPECT_EQ(fresh->meshes.size(), a->meshes.size());
  // Also forgets which names were reported: cars/missing.glb was logged once above and is expected
  // to be logged again. The cached model is last used before this line.
  ModelLibrary::clear();
  int before = world.errorCount();
  EXPECT_EQ(ModelLibrary::read("cars/missing.glb"), nullptr);
  EXPECT_EQ(ModelLibrary::read("cars/missing.glb"), nullptr);
  EXPECT_EQ(world.errorCount(), before + 1);
  ModelLibrary::clear();
}

}  // namespace
}  // namespace lapline
