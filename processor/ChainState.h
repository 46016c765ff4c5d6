#pragma once

/** The running state of one processed channel: the biquad's history and the
    compressor's envelope. */
struct ChannelState
{
    float x1 = 0.0f;       // filter input one sample back
    float x2 = 0.0f;       // filter input two samples back
    float y1 = 0.0f;       // filter output one sample back, as stored (limited to -8 .. 8)
    float y2 = 0.0f;       // the previous stored y1
    float envelope = 0.0f; // follower of the filter blend's magnitude
};

/** The live low-pass coefficients shared by both channels, normalised so that
    a0 is 1. They start as a pass-through filter. */
struct FilterCoefficients
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};
