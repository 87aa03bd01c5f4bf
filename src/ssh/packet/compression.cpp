/*
 * Compresses and decompresses SSH payloads with zlib, keeping one stream alive from message to
 * message, so that later messages can build on the state left by earlier ones. Each stream is set
 * up on first use. Messages therefore have to pass through in the order in which they travel, with
 * none left out.
 */
#include "ssh/packet/compression.h"

#define ZLIB_CONST
#include <zlib.h>

#include <utility>

#include "core/errors.h"

namespace corvane {
namespace {

// How much room deflate is given at a time.
constexpr std::size_t kDeflateStep = 16384;

// RFC 1950 section 2.2. zlib checks the same, but these texts say more.
int CheckZlibHeader(ByteView payload, ErrorText& error) {
  constexpr int kMethodMask = 0x0F;
  constexpr int kLargestCmf = 0x7F;
  constexpr int kDictionaryFlag = 0x20;
  constexpr int kCheckDivisor = 31;

  // Too short to hold both header bytes, so the judgement is left to zlib.
  if (payload.size() < 2) return kOk;
  const int cmf = payload[0];
  const int flags = payload[1];
  if ((cmf & kMethodMask) != Z_DEFLATED) {
    return error.Fail(kCompressionFailed,
                      "Unsupported compression algorithm, or stream is not in zlib format.");
  }
  if (cmf > kLargestCmf) return error.Fail(kCompressionFailed, "Unsupported LZ77 window size.");
  if ((flags & kDictionaryFlag) != 0) {
    return error.Fail(kCompressionFailed, "Dictionaries are not supported.");
  }
  // The two bytes, read as one big-endian number, must be a multiple of 31: 0x78 0x9C is 30876,
  // which is 996 times 31.
  if ((cmf << 8 | flags) % kCheckDivisor != 0) {
    return error.Fail(kCompressionFailed, "FCHECK value is incorrect.");
  }
  return kOk;
}

void SetInput(z_stream& stream, ByteView input) {
  stream.next_in = input.data();
  stream.avail_in = static_cast<uInt>(input.size());
}

void SetOutput(z_stream& stream, MutableBytes output) {
  stream.next_out = output.data();
  stream.avail_out = static_cast<uInt>(output.size());
}

int Deflate(z_stream& stream, ByteView input, int flush, Str& out, ErrorText& error) {
  SetInput(stream, input);
  do {
    SetOutput(stream, out.Extend(kDeflateStep));
    const int status = deflate(&stream, flush);
    // Extend has added a whole step, so the part that deflate left unused is cut off again: with
    // 16000 bytes left over, 384 stay.
    out.Resize(out.size() - stream.avail_out);
    // Z_BUF_ERROR is no failure here. It only says that there was nothing more to do, as can
    // happen when the output before it filled its step exactly.
    if (status == Z_STREAM_ERROR) {
      return error.Fail(kCompressionFailed, "Failed to compress packet");
    }
  } while (stream.avail_out == 0);
  return kOk;
}

}  // namespace

void Deflater::End::operator()(z_stream* stream) const noexcept {
  deflateEnd(stream);
  delete stream;
}

int Deflater::Compress(MessagePieces message, Str& out, ErrorText& error) {
  if (!stream_) {
    stream_.reset(new z_stream{});
    if (deflateInit(stream_.get(), Z_DEFAULT_COMPRESSION) != Z_OK) {
      return error.Fail(kProtocolViolation, "Could not initialize deflate context");
    }
  }
  for (const ByteView piece : message) {
    RETURN_IF_ERROR(Deflate(*stream_, piece, Z_NO_FLUSH, out, error));
  }
  // Deflate may hold back output of the pieces until this flush, which lets the receiver unpack
  // the whole message without waiting for the next one.
  return Deflate(*stream_, {}, Z_FULL_FLUSH, out, error);
}

void Inflater::End::operator()(z_stream* stream) const noexcept {
  inflateEnd(stream);
  delete stream;
}

int Inflater::Decompress(ByteView payload, std::size_t max_size, ByteView& message,
                         ErrorText& error) {
  if (!stream_) {
    // The flag is set before the check runs, so the check happens once, even if it fails.
    if (!std::exchange(header_checked(), true)) RETURN_IF_ERROR(CheckZlibHeader(payload, error));
    stream_.reset(new z_stream{});
    if (inflateInit(stream_.get()) != Z_OK) {
      return error.Fail(kProtocolViolation, "Could not initialize inflater context");
    }
  }
  // Only a message that is too large fills the last byte.
  buffer_.Resize(max_size + 1);
  SetInput(*stream_, payload);
  SetOutput(*stream_, buffer_.mutable_bytes());
  const int status = inflate(stream_.get(), Z_NO_FLUSH);
  // All the input must be used up, and a byte of room must be left. With a max_size of 100 the
  // buffer has 101 bytes: a message of 100 leaves one free, and a longer one leaves none.
  if ((status != Z_OK && status != Z_STREAM_END) || stream_->avail_in != 0 ||
      stream_->avail_out == 0) {
    return error.Fail(kCompressionFailed, "Could not decompress packet");
  }
  message = buffer_.bytes().first(buffer_.size() - stream_->avail_out);
  return kOk;
}

}  // namespace corvane
