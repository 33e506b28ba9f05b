// A digest of a round's state once each game second: every actor's place,
// angles and speed, both pilots' scores, the rules' state and the draws of
// rand(). Two runs of one seed and one input script print the same lines
// on every machine; the first line that differs tells the second they part.
#pragma once

#include <cstdint>
#include <string>

class YGameObjects;

class YRoundDigest {
public:
    // 64-bit FNV-1a over the round's state now.
    static uint64_t Of(YGameObjects* engine);
    // "second S digest D rand R draws N actors A state T score P B": the
    // digest, the generator's state and draws since its seeding, the actors,
    // the rules' state and the local and the other pilot's scores.
    static std::string Line(YGameObjects* engine, uint32_t second);

    // Each session tick: when RCV_ROUND_DIGEST names a file, the line of
    // each new game second is appended to it ("round N" before a round's first).
    void Tick(YGameObjects* engine);

private:
    int64_t m_lastSecond = -1;
    int m_rounds = 0;
};
