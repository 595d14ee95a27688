#include "platform/SingleInstance.h"

namespace bvst {

SingleInstance::SingleInstance(const QString &lockPath) : lock_(std::make_unique<QLockFile>(lockPath))
{
    lock_->setStaleLockTime(0); // a lock left by a crashed copy is taken over
    acquired_ = lock_->tryLock(0);
}

} // namespace bvst
