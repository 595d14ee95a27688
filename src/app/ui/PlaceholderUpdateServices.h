#pragma once

#include "app/UpdateServices.h"

namespace bvst {

// Stands in for the program updates until they are plugged in: the question
// is not shown and a downloaded updater is left where it is.
class PlaceholderUpdateServices final : public UpdateServices {
public:
    void askUpdateQuestion() override {}
    void handOverDownloadedUpdater(const QString &) override {}
};

} // namespace bvst
