// The poll's two documents as the poll screen reads them, on any bytes: the question document,
// then (after the first NUL byte) the answers document. Whatever they hold, the counts match
// the entries, the user's own answer counts once, and every bar stays on its track.
#include "screens/online/Poll.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray question = split < 0 ? input : input.left(split);
    const QByteArray answers = split < 0 ? QByteArray() : input.mid(split + 1);

    Poll poll;
    poll.readQuestion(question);
    poll.countAnswers(answers);
    // At most one count per entry given, and an entry takes at least "<Entry/>".
    if (poll.total() < 0 || poll.total() > answers.size() / 8)
        std::abort();
    for (bool english : {false, true}) {
        (void)poll.question(english);
        for (int i = 0; i < Poll::ANSWERS; ++i)
            (void)poll.answer(i, english);
    }
    std::array<bool, Poll::ANSWERS> selected{};
    for (std::size_t i = 0; i < selected.size() && i < size; ++i)
        selected[i] = data[i] & 1;
    const int chosen = Poll::chosenAnswer(selected);
    const qint32 before = poll.total();
    if (poll.submit(chosen) != poll.welshAnswers[std::size_t(chosen)] || poll.total() != before + 1)
        std::abort();
    double sum = 0;
    for (int i = 0; i < Poll::ANSWERS; ++i) {
        const double x = poll.barPosition(i, 200);
        if (!(x >= 0 && x <= 200))
            std::abort();
        sum += x;
    }
    if (sum < 199.999 || sum > 200.001)
        std::abort();
    return 0;
}
