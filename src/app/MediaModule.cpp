/*
 * Implements the media module as one function-local Media object, made on the first call of
 * linkedMediaModule and kept for the process. The linked build reaches it through that function,
 * and the loader reaches it by name through the exported entry, which returns the same object.
 */
#include "app/ScreenModules.h"

#include "core/GlobalVariables.h"
#include "core/dictionary/ArchiveUnpacker.h"
#include "platform/DeviceAudioSink.h"
#include "radio/RadioViewController.h"

namespace {

class Media : public MediaModule {
public:
    std::unique_ptr<AudioSink> deviceAudioSink(Clock& clock) override {
        return DeviceAudioSink::forDefaultOutput(clock);
    }
    ViewController* radioScreen(GlobalVariables& gVars, QObject* parent) override {
        return new RadioViewController(gVars, parent);
    }
    ArchiveUnpacking::Unpack archiveUnpacker() override { return &ArchiveUnpacker::unpack; }
};

} // namespace

MediaModule& linkedMediaModule() {
    static Media media;
    return media;
}

// The module's entry, found by name when the executable loads it.
extern "C" Q_DECL_EXPORT MediaModule* quillory_media_module() {
    return &linkedMediaModule();
}
