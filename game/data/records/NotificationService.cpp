/*
 * Keeps a plain pointer to the installed service without owning it, so the installer must install
 * null before destroying its service.
 */
#include "game/data/records/NotificationService.h"

namespace {

NotificationService& Idle() {
    static NotificationService idle;
    return idle;
}

NotificationService* installed = nullptr;

}  // namespace

NotificationService& NotificationService::Current() { return installed ? *installed : Idle(); }

void NotificationService::Install(NotificationService* service) { installed = service; }
