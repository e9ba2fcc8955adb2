#pragma once

#include <QString>
#include <optional>

namespace app {

// What the watcher in a page is told when it is injected.
struct VideoWatchSettings {
  // Begins every report, so that a page's own console messages are never taken for one: the
  // page cannot read the watcher's source, so it cannot know this.
  QString reportPrefix;
  // Marks the commands the main frame's watcher passes down to the frames inside it.
  QString commandKey;
  // The link the play action sent; empty: nothing is played, the watcher keeps quiet.
  QString link;
  // Where the video is moved once it can seek; none: it plays from where the page starts it.
  std::optional<double> resumeAt;
};

// The watcher's source, to run in every frame of the browser box at document creation.
QString VideoWatchScript(const VideoWatchSettings& settings);

// The script that, run in the main frame in the watcher's world, moves the resumed video back
// to its start, in whichever frame it plays.
QString StartOverCommand();

}  // namespace app
