/*
 * Fills one track-selection button each time it is enabled, from a catalog that all cards share.
 * loadCatalog() parses the JSON and keeps it, or its error, in one static; entry() scans it for a
 * build index and copies out a checked Entry. onEnable() then writes the labels and, the first
 * time only, draws the outline.
 */
#include "menu/TrackCard.h"

#include "platform/core/GameError.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/RaceRecords.h"

namespace lapline {
namespace {

struct Catalog {
  std::string file;
  std::string error;
  Json data;
};

Catalog& catalog() {
  static Catalog c;
  return c;
}

// Read once per assets folder; a catalog that cannot be read is one error, kept.
const Catalog& loadCatalog() {
  Catalog& c = catalog();
  Engine* e = Engine::instance();
  const std::string file = (e ? e->config().assetsDir : std::string(".")) + "/tracks/catalog.json";
  // The path is stored before reading, so a failed read is also kept: it is retried only after the
  // folder changes or forgetCatalog() runs.
  if (c.file == file) return c;
  c = Catalog{file, {}, {}};
  if (std::string err = readJsonFile(file, c.data); !err.empty()) c.error = file + ": " + err;
  else if (!c.data.is_object() || !c.data.contains("tracks") || !c.data["tracks"].is_array())
    c.error = file + ": expected {\"tracks\": [...]}";
  return c;
}

}  // namespace

void TrackCard::forgetCatalog() { catalog() = Catalog{}; }

std::optional<TrackCard::Entry> TrackCard::entry(int track, std::string& error) {
  const Catalog& c = loadCatalog();
  if (!c.error.empty()) {
    error = c.error;
    return std::nullopt;
  }
  // Malformed entries are passed over, and the first one with a matching index wins.
  for (const auto& t : c.data["tracks"]) {
    if (!t.is_object() || !t.contains("buildIndex") || !t["buildIndex"].is_number_integer() ||
        t["buildIndex"].get<int>() != track)
      continue;
    Entry out;
    if (t.contains("name") && t["name"].is_string()) out.name = t["name"].get<std::string>();
    if (t.contains("length") && t["length"].is_number()) out.length = t["length"].get<int>();
    // Points that are not a pair of numbers are dropped, so the outline may be shorter than the
    // catalog's list, or empty.
    if (t.contains("outline") && t["outline"].is_array())
      for (const auto& p : t["outline"])
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
          out.outline.emplace_back(p[0].get<float>(), p[1].get<float>());
    return out;
  }
  error = c.file + ": no track " + std::to_string(track);
  return std::nullopt;
}

void TrackCard::onEnable() {
  std::string error;
  std::optional<Entry> e = entry(track, error);
  if (!e) throw MissingReference("TrackCard: " + error);
  nameLabel.get()->text = e->name;
  const std::optional<float> best = RaceRecords::best(RaceRecords::trackLapKey(track));
  bestLabel.get()->text = best ? "Best lap " + RaceRecords::timeText(RaceRecords::toMs(*best)) : "No lap yet";
  // The labels above refresh on every enable, since a record may have changed; the dots persist
  // and must not be added twice.
  if (drawn_) return;
  drawn_ = true;
  SceneObject* parent = outline.get();
  for (size_t i = 0; i < e->outline.size(); ++i) {
    const bool start = i == 0;
    const float size = start ? 7.0f : 4.0f;
    SceneObject* dot = scene().createObject(start ? "Start" : "Dot", parent);
    auto* img = dot->addComponent<Image>();
    // Subtracting half the size centres the dot on its point: x 0.5 with pictureX 75 and
    // pictureSize 96 gives centre 123, so a 4-wide dot starts at 121.
    img->rect = {pictureX + e->outline[i].first * pictureSize - size / 2,
                 pictureY + e->outline[i].second * pictureSize - size / 2, size, size};
    img->raycastTarget = false;
    img->color = start ? Color(1.0f, 0.3f, 0.2f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 0.85f);
  }
}

LAPLINE_REGISTER_TYPE(TrackCard) {
  type.field("track", &TrackCard::track)
      .field("nameLabel", &TrackCard::nameLabel)
      .field("bestLabel", &TrackCard::bestLabel)
      .field("outline", &TrackCard::outline)
      .field("pictureX", &TrackCard::pictureX)
      .field("pictureY", &TrackCard::pictureY)
      .field("pictureSize", &TrackCard::pictureSize);
}

}  // namespace lapline
