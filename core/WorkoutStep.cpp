/*
 * Keeps the workout as a constant table indexed by step number and turns counts of seconds into
 * display text. Row order is the numbering, so a row put in the middle renumbers those after it;
 * the static_assert stops the build when the table's size and LastStep disagree.
 */
#include "core/WorkoutStep.h"

#include <iterator>

namespace {

// clang-format off
constexpr TWorkoutStep Steps[] = {
    {-1, nullptr,                           saRight,  5,   false, false},
    { 1, u"右：1回目",                       saRight,  120, false, false},
    {-1, u"次は右：1回目\r\n休憩",            saRight,  5,   false, false},
    { 2, u"右：1回目休憩",                   saRight,  50,  false, false},
    {-1, u"次は左：1回目",                   saLeft,   5,   false, false},
    { 3, u"左：1回目",                       saLeft,   120, false, false},
    {-1, u"次は左：1回目\r\n休憩",            saLeft,   5,   false, false},
    { 4, u"左：1回目休憩",                   saLeft,   50,  false, false},
    {-1, u"次は右：2回目",                   saRight,  5,   false, false},
    { 5, u"右：2回目",                       saRight,  120, false, false},
    {-1, u"次は右：2回目\r\n休憩",            saRight,  5,   false, false},
    { 6, u"右：2回目休憩",                   saRight,  50,  false, false},
    {-1, u"次は左：2回目",                   saLeft,   5,   false, false},
    { 7, u"左：2回目",                       saLeft,   120, false, false},
    {-1, u"お疲れ様でした",                   saCenter, 1,   true,  false},
    { 8, u"終了",                           saCenter, 1,   true,  true},
};
// clang-format on

static_assert(std::size(Steps) == LastStep + 1);

} // namespace

const TWorkoutStep *FindWorkoutStep(int Mode)
{
    if (Mode < FirstStep || Mode > LastStep)
        return nullptr;
    // Points into static storage: valid for the program's whole run, never to be deleted.
    return &Steps[Mode];
}

QString FormatTimeText(int Count)
{
    // 125 gives 2 and 5, so "02:05". Minutes don't roll over into hours: 6000 gives "100:00".
    return QString::asprintf("%.2d:%.2d", Count / 60, Count % 60);
}
