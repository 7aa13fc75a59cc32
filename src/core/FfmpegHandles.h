/*
 * Gives each FFmpeg handle type a deleter that calls the library's own free or close function, and
 * names unique_ptr types for them, so a handle is released on every path out of its owner's scope.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <memory>

// Owners of FFmpeg's C handles, so that every path frees them.
struct AVFormatContextCloser {
    // These functions take the pointer's address so they can null it. The deleter passes its own
    // copy's address, and the unique_ptr drops the original.
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct AVCodecContextFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct AVCodecParametersFreer {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
struct SwrContextFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct AVPacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct AVFrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, AVFormatContextCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, AVCodecContextFreer>;
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, AVCodecParametersFreer>;
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextFreer>;
using PacketPtr = std::unique_ptr<AVPacket, AVPacketFreer>;
using FramePtr = std::unique_ptr<AVFrame, AVFrameFreer>;
