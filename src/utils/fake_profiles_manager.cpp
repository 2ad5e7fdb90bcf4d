/*
 * Makes up player profiles and fetches their portraits in the background. GenerateProfile returns
 * a profile at once, while a coroutine that shares it sends the request, waits for it and passes
 * the result to OnImageDownloaded, which fills in the sprite. A failed download leaves the profile
 * without an image. Init picks the random number from which GetRandomProfile steps on.
 */
#include "utils/fake_profiles_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "utils/fake_profile_names.h"
#include "utils/fake_profile_settings.h"

namespace utils {

engine::WebRequestOptions FakeProfilesManager::DefaultPortraitOptions() {
    engine::WebRequestOptions o;
    o.connectTimeout = std::chrono::seconds(10);
    o.totalTimeout = std::chrono::seconds(20);
    o.maxBodyBytes = 2u << 20;
    o.decodeImage = true;
    o.imageLimits = {1024, 1024};
    return o;
}

FakeProfilesManager::FakeProfilesManager()
    : portraitBaseAddress(FakeProfileSettings::PortraitBaseAddress()) {}

void FakeProfilesManager::Awake() {
    _instance = this;
}

void FakeProfilesManager::Init() {
    _profileIndex = engine::Random::Range(1, 100);
}

std::shared_ptr<PlayerProfile> FakeProfilesManager::GetRandomProfile() {
    auto profile = std::make_shared<PlayerProfile>();
    profile->ID = _profileIndex;
    profile->gender = engine::Random::Range(0, 2);
    // Gender selects the half of the name list: ID 42 with gender 1 asks for name 142.
    profile->pseudo = FakeProfileNames::GetName(profile->ID + 100 * profile->gender);
    // Steps on by at least 1 and far less than 100, so two profiles in a row have different IDs;
    // 98 plus 3 wraps to 1.
    _profileIndex = (_profileIndex + engine::Random::Range(1, 5)) % 100;
    return profile;
}

std::shared_ptr<PlayerProfile> FakeProfilesManager::GenerateProfile(
    engine::Ref<engine::Image> image) {
    std::shared_ptr<PlayerProfile> profile = GetRandomProfile();
    DownloadImage(PortraitAddress(*profile), profile, std::move(image));
    return profile;
}

std::string FakeProfilesManager::PortraitAddress(const PlayerProfile& profile) const {
    return portraitBaseAddress + "/api/portraits/med/" + (profile.gender == 1 ? "men" : "women") +
           "/" + std::to_string(profile.ID) + ".jpg";
}

void FakeProfilesManager::DownloadImage(std::string url, std::shared_ptr<PlayerProfile> profile,
                                        engine::Ref<engine::Image> image) {
    StartCoroutine(ImageRequest(
        std::move(url), std::move(profile),
        [this, image = std::move(image)](engine::WebRequest& request, PlayerProfile& p) {
            OnImageDownloaded(request, p, image);
        }));
}

// Parameters are taken by value because the routine outlives the call that starts it; references
// could dangle once it suspends.
engine::Coroutine FakeProfilesManager::ImageRequest(std::string url,
                                                    std::shared_ptr<PlayerProfile> profile,
                                                    ImageCallback callback) {
    // Owned by this routine: stopping the routine drops the request, which cancels it.
    auto request = engine::WebRequest::Get(std::move(url), requestOptions);
    request->SendWebRequest();
    engine::WebRequest* pending = request.get();
    co_await engine::WaitUntil{[pending] { return pending->isDone(); }};
    if (callback)
        callback(*request, *profile);
}

void FakeProfilesManager::OnImageDownloaded(engine::WebRequest& request, PlayerProfile& profile,
                                            const engine::Ref<engine::Image>& image) {
    // A successful response whose body did not decode to a picture counts as a failure too.
    if (!request.response().ok() || !request.texture()) {
        // The body comes from outside: keep the line one line, and short.
        engine::Log::Info("{}: {}", request.error(), engine::TextForLog(request.text()));
        return;
    }
    std::shared_ptr<engine::Sprite> sprite =
        engine::Sprite::FromTexture(request.texture(), profile.pseudo);
    sprite->pivot = {0.5f, 0.5f};
    profile.image = sprite;
    // The target is looked up only now, after the wait; if get() gives null, the profile alone
    // keeps the sprite. profile.image is set first because the move empties sprite.
    if (engine::Image* shown = image.get())
        shown->SetSprite(std::move(sprite));
}

}  // namespace utils
