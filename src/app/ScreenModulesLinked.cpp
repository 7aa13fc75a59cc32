#include "app/ScreenModules.h"

// The modules' code linked into the program itself (the tests).
MediaModule& linkedMediaModule();
ReaderModule& linkedReaderModule();

MediaModule& ScreenModules::media() {
    return linkedMediaModule();
}

ReaderModule& ScreenModules::reader() {
    return linkedReaderModule();
}
