/*
 * Sets the abort flag; the first call alone wakes the network.
 */
#include "platform/net/HttpRequestHandle.h"

namespace platform::net {

void HttpRequestHandle::Abort() const {
    if (!state_ || state_->abortRequested.exchange(true)) return;
    if (state_->wake) state_->wake();
}

}  // namespace platform::net
