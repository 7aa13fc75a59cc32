/*
 * Parenting to the service attaches this interface to the service's exported object.
 */
#include "platform/MprisRootAdaptor.h"

#include "platform/MprisService.h"

MprisRootAdaptor::MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service) {}
