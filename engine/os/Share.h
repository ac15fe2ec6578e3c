#pragma once
// The share action of a desktop: a picture already written (the renderer's screen capture) is
// offered by copying its path to the clipboard and opening its folder in the file manager.

#include <string>

namespace engine::os {

struct ShareRequest {
    std::string Path;
    std::string Subject;
    std::string Text;
};

class Share {
public:
    // False (and a log line) when the picture does not exist.
    static bool SharePicture(const std::string& path, const std::string& subject = {}, const std::string& text = {});
    // The last share asked for; empty path when none.
    static const ShareRequest& Last();
    static void Reset();
};

}  // namespace engine::os
