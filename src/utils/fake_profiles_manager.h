// Makes fake player profiles: a name from the name list and a numbered portrait downloaded from
// the portrait service. The download never blocks a frame; it completes on the main thread and
// stops, with nothing delivered, if this component's object is deactivated or destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/net/web_request.h"
#include "engine/time/coroutine.h"
#include "engine/ui/image.h"
#include "utils/fake_profile.h"

namespace utils {

class FakeProfilesManager : public engine::Component {
public:
    using ImageCallback = std::function<void(engine::WebRequest& request, PlayerProfile& profile)>;

    // Portraits are small: a generous size cap still keeps a hostile answer harmless.
    static engine::WebRequestOptions DefaultPortraitOptions();

    static FakeProfilesManager* Instance() { return _instance.get(); }

    // Scheme and host of the portrait service; starts as the configured one.
    std::string portraitBaseAddress;
    // Time-outs and size limits of a portrait download.
    engine::WebRequestOptions requestOptions = DefaultPortraitOptions();

    FakeProfilesManager();
    void Awake() override;

    // Picks a random starting portrait number in 1-99.
    void Init();
    // A profile whose portrait is downloaded in the background; when it arrives it goes into the
    // profile and, if it still exists, into `image`. Returns at once.
    std::shared_ptr<PlayerProfile> GenerateProfile(engine::Ref<engine::Image> image = nullptr);
    // A profile without portrait; the next one's number is 1-4 higher, modulo 100.
    std::shared_ptr<PlayerProfile> GetRandomProfile();
    void DownloadImage(std::string url, std::shared_ptr<PlayerProfile> profile,
                       engine::Ref<engine::Image> image);
    // Sends the GET, waits for it, calls `callback` with the finished request, then drops it.
    engine::Coroutine ImageRequest(std::string url, std::shared_ptr<PlayerProfile> profile,
                                   ImageCallback callback);

    // base + "/api/portraits/med/" + "women" or "men" + "/" + ID + ".jpg".
    std::string PortraitAddress(const PlayerProfile& profile) const;
    int profileIndex() const { return _profileIndex; }

private:
    static inline engine::Ref<FakeProfilesManager> _instance;
    int _profileIndex = 0;

    void OnImageDownloaded(engine::WebRequest& request, PlayerProfile& profile,
                           const engine::Ref<engine::Image>& image);
};

}  // namespace utils
