// Scenario commands over the engine's services: where objects are in the world.
#include "app/scenario/ScenarioContext.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace lapline::scenario {
namespace {

using Args = std::vector<std::string>;

const bool registered = [] {
  // expect position OBJ X Y Z [TOL]: the world position, each axis within TOL.
  Commands::check("position", 4, 5, [](Context& ctx, const Args& a) {
    SceneObject* o = ctx.object(a[0]);
    for (size_t i = 1; i < 4; ++i) number(a[i]);  // a malformed number is the script's fault
    double tol = a.size() > 4 ? number(a[4]) : 0.0001;
    if (tol < 0) throw Malformed("a tolerance cannot be negative");
    Vector3 p = o->transform().position();
    std::string found;
    bool ok = matches(nlohmann::json::array({p.x, p.y, p.z}), {a[1], a[2], a[3]}, tol, found);
    return ok ? CheckResult::pass() : CheckResult::fail(found);
  });
  return true;
}();

}  // namespace
}  // namespace lapline::scenario
