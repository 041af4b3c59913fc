#pragma once

namespace lapline {

// The files that belong to the player's records: the track's ghost (its best lap) and the best
// replay of each mode and lap count (its best race). They are written before the record that
// names them, so a race killed in between leaves a file faster than its record; such a file
// drives a lap the records never saw and goes when the track's next race starts. A file as
// fast as its record, or slower (an old one kept when its record's write was lost), stays.
class RecordFiles {
 public:
  // Removes the ghost and best replays of `track` that are faster than the stored records,
  // one warning each naming the file. Returns how many went.
  static int dropFasterThanRecords(int track);
};

}  // namespace lapline
