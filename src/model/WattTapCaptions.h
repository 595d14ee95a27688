#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

// Watt-tap captions and their watts. One table serves the watt-tap selector,
// which makes captions from the catalogue's tap values, and every reader that
// turns a stored caption back into watts, so both directions always agree.

// The watts of a caption as decimal text: "1/4 Watt Tap" gives "0.25",
// "3/4 Watt Tap" gives "0.75", "15 Watt Tap" gives "15". The comparison is
// exact and case-sensitive; any other caption gives the empty text, which a
// draw lookup takes as "no watts given".
QString wattTapWatts(const QString &caption);

// The caption of a catalogue tap value: 0.125, 0.25, 0.5 and 0.75 become
// "1/8 Watt Tap", "1/4 Watt Tap", "1/2 Watt Tap" and "3/4 Watt Tap"; any
// other positive value is written as the catalogue writes it, followed by
// " Watt Tap". An empty value (the tap is not offered), one that is not a
// number, and one that is not above 0 give the empty text.
QString wattTapCaption(const QString &value);

// Every caption that wattTapWatts knows, smallest tap first.
QStringList knownWattTapCaptions();

} // namespace bvst
