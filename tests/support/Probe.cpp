/*
 * Makes Probe's fields, operations and static counter reachable by string name through the type
 * registry. The operation name Ping must stay the same as the string onFirstFrame passes to
 * callAfter.
 */
#include "support/Probe.h"

using lapline::test::Probe;

LAPLINE_REGISTER_TYPE(Probe) {
  type.field("id", &Probe::id)
      .field("target", &Probe::target)
      .field("spawnTemplate", &Probe::spawnTemplate)
      .field("spawnOnFrame", &Probe::spawnOnFrame)
      .field("activateOnFrame", &Probe::activateOnFrameTarget)
      .field("delay", &Probe::delay)
      .field("stopTimeInPhysics", &Probe::stopTimeInPhysics)
      .field("pings", &Probe::pings)
      .op("Ping", &Probe::Ping)
      .op("Touch", &Probe::Touch)
      .op("LoadIndex", &Probe::LoadIndex)
      .value("staticCounter", &Probe::staticCounter);
}
