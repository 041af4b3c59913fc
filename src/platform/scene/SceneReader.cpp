/*
 * Turns scene and template JSON into trees of objects, collecting as many errors as it can in one
 * pass. A Build carries the state of one read: the current file name, the open templates, the
 * nesting depth, the errors and the references met so far. Fields, components and objects are read
 * as separate parts, so a bad one is noted and its siblings are still read, but a single error
 * discards the whole result. References are only collected while reading; resolve() looks them up
 * once every object of the scene is in place.
 */
#include "platform/scene/SceneReader.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/system/FileBytes.h"
#include "platform/core/LayerTable.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace lapline {

using Json = nlohmann::json;

namespace {
// Thrown inside the reader only: ends the read of one field, component or object, whose
// message joins the file's list of errors.
struct ReadError {
  std::string message;
};

// The name becomes part of a file path below the templates folder, so a leading slash, ".." and
// unusual characters are refused. A slash inside is allowed, so "cars/Red" names a file in a
// subfolder.
bool safeTemplateName(const std::string& n) {
  if (n.empty() || n.front() == '/' || n.find("..") != std::string::npos) return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == '.' || c == ' ')) return false;
  return true;
}

std::string describeJsonError(const std::exception& e) { return std::string("not valid JSON: ") + e.what(); }

const std::set<std::string>& objectKeys() {
  static const std::set<std::string> k = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                          "components", "children", "template", "overrides"};
  return k;
}
}  // namespace

// One read of a file: where we are, for messages, and what was collected.
struct SceneReader::Build {
  SceneReader& reader;
  std::string file;
  // Every field read gets this list through its ReadContext. The paths cannot be looked up yet,
  // since they may name objects further down the file.
  RefList refs;
  // Names of the templates being read now, outermost first; readInstance() checks it for cycles.
  std::vector<std::string> templateStack;
  int depth = 0;  // objects open around the one being read, through template instances too
  std::vector<std::string> errors;  // every error of the file, in reading order

  // Runs one part of the file; an error in it is noted and the read goes on with the next part.
  template <class F>
  void part(F&& f) {
    // Only ReadError is caught. Other exceptions, such as a type error from the JSON library, pass
    // through and end the whole read in readSceneText() or buildTemplate().
    try {
      f();
    } catch (const ReadError& e) {
      errors.push_back(e.message);
    }
  }
  // The file's errors as one message, a line each; a file that gets everything wrong is cut short.
  std::string errorText() const {
    constexpr size_t kShown = 50;
    std::string text;
    for (size_t i = 0; i < errors.size() && i < kShown; ++i) text += (i ? "\n" : "") + errors[i];
    // With 53 errors the text has 50 lines and then "... and 3 more errors".
    if (errors.size() > kShown) text += "\n... and " + std::to_string(errors.size() - kShown) + " more errors";
    return text;
  }

  // Counts one level of objects while it lives; the tree beyond the limit is refused.
  struct Level {
    Build& b;
    Level(Build& build, const std::string& path) : b(build) {
      if (++b.depth > SceneReader::kMaxObjectDepth)
        b.fail(path, "objects nest more than " + std::to_string(SceneReader::kMaxObjectDepth) + " levels deep");
    }
    ~Level() { --b.depth; }
  };

  // The prefix is the file being read at the moment, which is the template's own while
  // readInstance() is inside one. An empty path is left out of the message.
  [[noreturn]] void fail(const std::string& path, const std::string& what) const {
    throw ReadError{file + ": " + (path.empty() ? std::string() : path + ": ") + what};
  }

  // Writes only the keys that are present, so the same code fills a new object and lays an
  // instance's keys or an override over values read earlier.
  void readTransformAndFlags(SceneObject& o, const Json& j, const std::string& path) {
    ReadContext ctx;
    ctx.file = file;
    ctx.objectPath = path;
    // Callers must check that the key exists first, because operator[] on a const JSON object
    // requires it. A FieldError becomes a ReadError here, the only kind part() catches.
    auto vec = [&](const char* key) {
      Vector3 v;
      try {
        FieldCodec<Vector3>::read(v, j[key], ctx);
      } catch (const FieldError& e) {
        fail(path, std::string("'") + key + "': " + e.what());
      }
      return v;
    };
    if (j.contains("name")) {
      if (!j["name"].is_string() || j["name"].get<std::string>().empty()) fail(path, "'name' must be a non-empty string");
      std::string n = j["name"].get<std::string>();
      // A slash separates the names in a reference path, so an object with one in its name could
      // not be reached.
      if (n.find('/') != std::string::npos) fail(path, "'name' may not contain '/'");
      o.setName(n);
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(path, "'tag' must be a string");
      o.setTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      const Json& l = j["layer"];
      // Accepts a number from 0 to 31 or a name from the layer table: 8 is taken as it is,
      // "Driver" gives the number the table holds for it, and 32 ends in the error below.
      if (int n = -1; l.is_number_integer() && jsonToInt(l, n) && n >= 0 && n < 32) o.setLayer(n);
      else if (l.is_string() && LayerTable::nameToLayer(l.get<std::string>()) >= 0) o.setLayer(LayerTable::nameToLayer(l.get<std::string>()));
      else fail(path, "'layer': unknown layer " + jsonQuote(l));
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(path, "'active' must be true or false");
      // Written directly instead of through setActive(), which would refresh the hierarchy while
      // the tree is still being put together.
      o.activeSelf_ = j["active"].get<bool>();
    }
    if (j.contains("position")) o.transform().setLocalPosition(vec("position"));
    if (j.contains("rotation")) o.transform().setLocalEulerAngles(vec("rotation"));
    if (j.contains("scale")) o.transform().setLocalScale(vec("scale"));
  }

  // Each field is a part of its own, so two bad fields of one component give two errors.
  // templateRoot is the object relative references start from; it is null for objects written
  // directly in a scene, whose paths then count from the scene's root.
  void readFields(Component& c, const Json& j, const std::string& path, SceneObject* templateRoot, bool skipTypeKeys) {
    ReadContext ctx;
    ctx.file = file;
    ctx.objectPath = path;
    ctx.templateRoot = templateRoot;
    ctx.refs = &refs;
    ctx.templateExists = [this](const std::string& n) { return reader.templateExists(n); };
    for (auto& item : j.items()) {
      // Named, not bound: clang 14, the browser build's compiler, cannot capture a structured
      // binding in a lambda.
      const std::string& key = item.key();
      const Json& value = item.value();
      // In a component list "type" names the class and is not a field. Overrides are keyed by the
      // type name instead, so they pass false and "type" is treated like any other key.
      if (skipTypeKeys && key == "type") continue;
      ctx.field = key;
      part([&] {
        try {
          TypeRegistry::writeField(c, key, value, ctx);
        } catch (const FieldError& e) {
          fail(path, std::string(c.typeName()) + "." + key + ": " + e.what());
        }
      });
    }
  }

  void readComponents(SceneObject& o, const Json& list, const std::string& path, SceneObject* templateRoot) {
    if (!list.is_array()) fail(path, "'components' must be a list");
    for (auto& cj : list) part([&] {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) fail(path, "a component needs a \"type\"");
      std::string type = cj["type"].get<std::string>();
      const TypeInfo* info = TypeRegistry::get().findType(type);
      if (!info || !info->create) fail(path, "unknown component type '" + type + "'");
      std::unique_ptr<Component> c = info->create();
      // Must come before attach(), which looks the type up by class when none is set.
      c->type_ = info;
      // The object has no scene yet, so attaching runs no callback before the fields are filled
      // in.
      Component* raw = o.attach(std::move(c));
      readFields(*raw, cj, path, templateRoot, true);
    });
  }

  // A plain object or a template instance, with everything below it.
  std::unique_ptr<SceneObject> readObject(const Json& j, const std::string& parentPath, SceneObject* templateRoot) {
    Level level(*this, parentPath);
    if (!j.is_object()) fail(parentPath, "expected an object, got " + jsonTypeName(j));
    for (auto& [k, v] : j.items())
      if (!objectKeys().count(k)) fail(parentPath + "/" + j.value("name", std::string("?")), "unknown key '" + k + "'");
    // Branches off before the checks below because an instance may carry "overrides" and may leave
    // out "name", taking the template root's.
    if (j.contains("template")) return readInstance(j, parentPath);
    if (j.contains("overrides")) fail(parentPath, "'overrides' belongs to a template instance");
    if (!j.contains("name")) fail(parentPath, "an object needs a \"name\"");
    auto o = std::make_unique<SceneObject>();
    // The "?" serves only the message: readTransformAndFlags() refuses a name that is not a
    // string.
    std::string path = parentPath + "/" + (j["name"].is_string() ? j["name"].get<std::string>() : std::string("?"));
    readTransformAndFlags(*o, j, path);
    if (j.contains("components")) readComponents(*o, j["components"], path, templateRoot);
    if (j.contains("children")) readChildren(*o, j["children"], path, templateRoot);
    return o;
  }

  void readChildren(SceneObject& o, const Json& list, const std::string& path, SceneObject* templateRoot) {
    if (!list.is_array()) fail(path, "'children' must be a list");
    for (auto& cj : list) part([&] {
      // The child's whole subtree is read before it is linked. If the child itself fails, nothing
      // is added here and the next sibling is read.
      auto child = readObject(cj, path, templateRoot);
      child->parent_ = &o;
      child->transform().markWorldStale();
      o.children_.push_back(std::move(child));
    });
  }

  // Builds the template's tree from its file, then applies the instance's own keys, its overrides,
  // and its extra components and children, in that order.
  std::unique_ptr<SceneObject> readInstance(const Json& j, const std::string& parentPath) {
    // Adds to the level readObject() already holds, so an instance among a scene's objects uses up
    // two levels.
    Level level(*this, parentPath);
    if (!j["template"].is_string()) fail(parentPath, "'template' must be a template name");
    std::string name = j["template"].get<std::string>();
    // If A contains B and B contains A, the stack holds A and B when the second A is met, and the
    // read stops. Two instances of A side by side are fine, since the first has been popped by
    // then.
    for (auto& t : templateStack)
      if (t == name) fail(parentPath, "template instances form a cycle through '" + name + "'");
    std::string err;
    // Points into the template cache, and nested instances add entries while it is in use, so the
    // cache must be a container that leaves its elements in place on insertion.
    const Json* tj = reader.templateJson(name, err);
    if (!tj) fail(parentPath, err);
    // Inside the template, messages name its file; an error that ends the instance early must
    // leave the scene's file and the cycle check as they were for the next part.
    struct Inside {
      Build& b;
      std::string savedFile;
      Inside(Build& build, const std::string& name) : b(build), savedFile(build.file) {
        b.templateStack.push_back(name);
        b.file = b.reader.templatePath(name);
      }
      ~Inside() {
        b.file = savedFile;
        b.templateStack.pop_back();
      }
    };
    // The block below ends before the instance's own keys are read, so errors in those name the
    // file that holds the instance, not the template's.
    std::unique_ptr<SceneObject> root;
    {
      Inside inside(*this, name);
      // The template's own root: relative paths inside it resolve from here.
      root = std::make_unique<SceneObject>();
      const Json& rj = *tj;
      if (!rj.is_object()) fail("", "a template file holds one object");
      for (auto& [k, v] : rj.items())
        if (!objectKeys().count(k)) fail(std::string("/").append(rj.value("name", std::string("?"))), "unknown key '" + k + "'");
      if (rj.contains("template")) {
        // The template is itself an instance of another one: the nested call returns a finished
        // tree with this file's keys applied, which replaces the empty root made above.
        root = readInstance(rj, "");
      } else {
        if (!rj.contains("name")) fail("", "a template's object needs a \"name\"");
        std::string rpath = "/" + rj["name"].get<std::string>();
        readTransformAndFlags(*root, rj, rpath);
        if (rj.contains("components")) readComponents(*root, rj["components"], rpath, root.get());
        if (rj.contains("children")) readChildren(*root, rj["children"], rpath, root.get());
      }
    }
    // The instance's own keys override the template root's.
    std::string path = parentPath + "/" + (j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : root->name());
    readTransformAndFlags(*root, j, path);
    // Runs before the extra components and children are added, so override paths and numbers such
    // as "Type#2" see only what the template brought. An override for "" comes after the
    // instance's own keys and wins over them.
    if (j.contains("overrides")) applyOverrides(*root, j["overrides"], path);
    // Relative references in the added components and children start from this instance's root,
    // even when the instance lies inside another template.
    if (j.contains("components")) readComponents(*root, j["components"], path, root.get());
    if (j.contains("children")) readChildren(*root, j["children"], path, root.get());
    return root;
  }

  // {"Child/Grandchild": {"active": false, "components": {"Type": {...}, "Type#2": {...}}}, "": {...}}
  void applyOverrides(SceneObject& root, const Json& ov, const std::string& path) {
    if (!ov.is_object()) fail(path, "'overrides' maps paths inside the instance to changes");
    for (auto& item : ov.items()) part([&] {
      const std::string& rel = item.key();
      const Json& change = item.value();
      SceneObject* target = &root;
      std::stringstream ss(rel);
      std::string part;
      // Walks down one name at a time and takes the first child of each name. Empty pieces are
      // skipped, so "" stays at the root and "Body//Wheel" equals "Body/Wheel".
      while (target && std::getline(ss, part, '/'))
        if (!part.empty()) target = target->findChild(part);
      std::string tpath = rel.empty() ? path : path + "/" + rel;
      if (!target) fail(path, "override names '" + rel + "', which the template does not have");
      if (!change.is_object()) fail(tpath, "an override is an object of changes");
      // Components are changed here; the simple keys are only let through, and
      // readTransformAndFlags() applies them after the loop.
      for (auto& [k, v] : change.items()) {
        if (k == "components") {
          if (!v.is_object()) fail(tpath, "overridden 'components' map type names to fields");
          for (auto& [tname, fields] : v.items()) overrideComponent(*target, tname, fields, tpath, root);
        } else if (k != "name" && k != "tag" && k != "layer" && k != "active" && k != "position" && k != "rotation" && k != "scale") {
          fail(tpath, "an override cannot change '" + k + "'");
        }
      }
      readTransformAndFlags(*target, change, tpath);
    });
  }

  void overrideComponent(SceneObject& o, const std::string& tname, const Json& fields, const std::string& path, SceneObject& root) {
    std::string type = tname;
    size_t nth = 0;
    if (auto hash = tname.find('#'); hash != std::string::npos) {
      type = tname.substr(0, hash);
      try {
        // The number in the file counts from 1 and nth from 0: "Type#2" gives 1, and plain "Type"
        // keeps 0, the first. "Type#0" wraps to the largest size_t, matches nothing and ends in
        // the error below.
        nth = static_cast<size_t>(std::stoul(tname.substr(hash + 1))) - 1;
      } catch (...) {
        fail(path, "bad component index in '" + tname + "'");
      }
    }
    const TypeInfo* info = TypeRegistry::get().findType(type);
    if (!info) fail(path, "unknown component type '" + type + "'");
    Component* c = nullptr;
    for (auto& comp : o.components_)
      if (comp->type() == info && nth-- == 0) { c = comp.get(); break; }
    if (!c) fail(path, "the template has no " + tname + " here");
    if (!fields.is_object()) fail(path, tname + ": expected an object of fields");
    readFields(*c, fields, path, &root, false);
  }
};

std::string SceneReader::templatePath(const std::string& name) const {
  return (std::filesystem::path(assetsDir_) / "templates" / (name + ".template.json")).string();
}

// Tells only that the file is there, not that it parses. A cached name passed the name check when
// it was loaded.
bool SceneReader::templateExists(const std::string& name) {
  if (templateCache_.count(name)) return true;
  return safeTemplateName(name) && std::filesystem::is_regular_file(templatePath(name));
}

// Returns a pointer into the cache, or null with the reason in error. Failures are not cached, so
// the next request reads the file again.
const Json* SceneReader::templateJson(const std::string& name, std::string& error) {
  if (auto it = templateCache_.find(name); it != templateCache_.end()) return &it->second;
  if (!safeTemplateName(name)) {
    error = "bad template name '" + name + "'";
    return nullptr;
  }
  std::string path = templatePath(name);
  std::string why;
  const std::optional<std::string> text = FileBytes::read(path, FileBytes::kSceneBytes, &why);
  if (!text) {
    // Depends on the exact wording FileBytes gives for a missing file; other read failures report
    // their reason unchanged.
    error = why == "no such file" ? "unknown template '" + name + "' (no " + path + ")" : path + ": " + why;
    return nullptr;
  }
  try {
    Json j = Json::parse(*text);
    if (std::string deep = jsonDepthError(j); !deep.empty()) {
      error = path + ": " + deep;
      return nullptr;
    }
    return &(templateCache_[name] = std::move(j));
  } catch (const std::exception& e) {
    error = path + ": " + describeJsonError(e);
    return nullptr;
  }
}

SceneReader::SceneResult SceneReader::readScene(const std::string& file, std::string name, int buildIndex) {
  std::string why;
  const std::optional<std::string> text = FileBytes::read(file, FileBytes::kSceneBytes, &why);
  if (!text) return {nullptr, file + ": cannot read the scene file (" + why + ")"};
  return readSceneText(*text, file, std::move(name), buildIndex);
}

SceneReader::SceneResult SceneReader::readSceneText(const std::string& text, const std::string& file, std::string name,
                                                    int buildIndex) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const std::exception& e) {
    return {nullptr, file + ": " + describeJsonError(e)};
  }
  if (std::string deep = jsonDepthError(j); !deep.empty()) return {nullptr, file + ": " + deep};
  Build b{*this, file, {}, {}, 0, {}};
  auto scene = std::make_unique<Scene>(std::move(name), buildIndex, file);
  try {
    if (!j.is_object() || !j.contains("objects")) b.fail("", "expected {\"objects\": [...]}");
    for (auto& [k, v] : j.items())
      if (k != "objects" && k != "name") b.fail("", "unknown key '" + k + "'");
    if (!j["objects"].is_array()) b.fail("", "'objects' must be a list");
    for (auto& oj : j["objects"]) b.part([&] {
      auto o = b.readObject(oj, "", nullptr);
      // Objects are read without a scene, so the pointer is set for the whole tree at once, just
      // before the scene takes ownership.
      o->setSceneRecursive(scene.get());
      scene->roots_.push_back(std::move(o));
    });
  } catch (const ReadError& e) {
    b.errors.push_back(e.message);
  } catch (const std::exception& e) {
    b.errors.push_back(file + ": " + e.what());
  }
  // The objects read so far hold references into the list; none of them is kept.
  if (!b.errors.empty()) return {nullptr, b.errorText()};
  // The roots were added to the list directly, which does not tell the scene that its order
  // changed.
  scene->markOrderDirty();
  resolve(*scene, b.refs, file);
  return {std::move(scene), {}};
}

// Returns a detached tree with its references still unresolved; resolve() can handle them only
// once the tree is in a scene. The name is wrapped as a one-key instance, so it goes through the
// same checks as a nested template.
SceneReader::TreeResult SceneReader::buildTemplate(const std::string& name) {
  Build b{*this, templatePath(name), {}, {}, 0, {}};
  try {
    auto root = b.readInstance(Json{{"template", name}}, "");
    if (!b.errors.empty()) return {nullptr, {}, b.errorText()};
    return {std::move(root), std::move(b.refs), {}};
  } catch (const ReadError& e) {
    b.errors.push_back(e.message);
    return {nullptr, {}, b.errorText()};
  } catch (const std::exception& e) {
    return {nullptr, {}, templatePath(name) + ": " + e.what()};
  }
}

namespace {

// Children by name for each parent (null: the scene's roots), each level indexed the first
// time a path steps through it, so resolving a tree's references costs one pass over the
// levels they name instead of a scan of a level per reference and step.
class NameIndex {
 public:
  struct Entry {
    SceneObject* first = nullptr;
    int count = 0;  // objects of this name on the level (more than one: ambiguous)
  };
  explicit NameIndex(const Scene& scene) : scene_(scene) {}
  // A null parent stands for the scene's roots. The keys are views of the objects' own names, so
  // no object may be renamed or freed while the index is in use.
  const Entry* find(const SceneObject* parent, std::string_view name) {
    auto emplaced = levels_.try_emplace(parent);
    auto level = emplaced.first;
    if (emplaced.second) {
      auto add = [&](SceneObject* o) {
        if (o->destroyed()) return;
        Entry& e = level->second[o->name()];
        // The count goes from 0 to 1 for the first object of a name, which is kept; later ones
        // only raise the count.
        if (e.count++ == 0) e.first = o;
      };
      if (parent)
        for (size_t i = 0; i < parent->childCount(); ++i) add(parent->child(i));
      else
        for (auto& r : scene_.roots()) add(r.get());
    }
    auto it = level->second.find(name);
    return it == level->second.end() ? nullptr : &it->second;
  }

 private:
  const Scene& scene_;
  std::unordered_map<const SceneObject*, std::unordered_map<std::string_view, Entry>> levels_;
};

}  // namespace

// Follows each reference's path through the name index and stores the object it ends at. A path
// that leads nowhere is stored as null and logged, not treated as an error.
void SceneReader::resolve(Scene& scene, const RefList& refs, const std::string& file) {
  NameIndex index(scene);
  for (auto& [ref, owner] : refs) {
    if (ref->path().empty()) continue;
    std::string_view p = ref->path();
    const bool slash = p.front() == '/';
    SceneObject* base = ref->base();
    // "/A/B" starts at the roots, "A/B" at its base, and "A/B" without a base at the roots as
    // well.
    const bool absolute = slash || !base;  // a path without a base is absolute in the scene
    if (slash) p.remove_prefix(1);
    SceneObject* at = absolute ? nullptr : base;
    // A lone "/" has nothing left after the slash is removed and counts as not found.
    bool found = !p.empty();
    // Filled only for paths written with a leading slash, at the first step with a repeated name,
    // and logged only if the whole path resolves.
    std::string ambiguity;
    while (found && !p.empty()) {
      size_t cut = p.find('/');
      std::string_view part = p.substr(0, cut);
      // "Canvas/Menu" gives the part "Canvas" and leaves "Menu"; the next round takes "Menu",
      // leaves nothing and ends the loop.
      p = cut == std::string_view::npos ? std::string_view{} : p.substr(cut + 1);
      // Only relative paths skip "." and empty parts. In an absolute path they are looked up as
      // names.
      if (!absolute && (part == "." || part.empty())) continue;
      if (!absolute && part == "..") {
        at = at->parent();
        // Stepping above a root must stop the walk, because a null object would make the next
        // lookup search the scene's roots.
        found = at != nullptr;
        continue;
      }
      const NameIndex::Entry* e = index.find(at, part);
      if (!e) {
        found = false;
        break;
      }
      // A repeated sibling name makes the path ambiguous: the first match is used.
      if (slash && e->count > 1 && ambiguity.empty())
        ambiguity = file + ": " + owner + ": '" + ref->fieldName() + "' refers to '" + ref->path() +
                    "', which is ambiguous: " + std::to_string(e->count) + " objects are named '" +
                    std::string(part) + "'; the first is used";
      at = e->first;
    }
    if (!found || !at) {
      ref->resolvedTo(nullptr);
      // Designed late references (the race manager's "/PlayerCar") are normal; a read that
      // still finds nothing is the failure rule's error.
      Log::info(file + ": " + owner + ": '" + ref->fieldName() + "' refers to '" + ref->path() +
                "', which resolves to nothing yet (tried again when read)");
      continue;
    }
    ref->resolvedTo(at);
    if (!ambiguity.empty()) Log::warning(ambiguity);
  }
}

}  // namespace lapline
