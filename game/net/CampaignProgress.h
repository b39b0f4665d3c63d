#pragma once

// Tells the server about a won level (request 24: p1 chapter, p2 level), so
// that the campaign ranking moves. Sent only while a connection is open and
// answered by nothing: a game without a server, or a server that does not
// know the request, loses nothing.
class CampaignProgress {
public:
    static constexpr int kRequestType = 24;
    // True when the report was sent.
    static bool report_win(int chapter, int level);
};
