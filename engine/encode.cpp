/* Percent-encoder: set tables, UTF-8 validation and the encoding loops. */
#include "encode.h"
#include "out_buffer.h"

namespace {

/* Class of each byte per set: 0 passes, 1 is ASCII to encode, 2 starts a
 * non-ASCII character. */
struct set_tables {
	unsigned char cls[2][256];

	constexpr set_tables() : cls{}
	{
		const char *unreserved =
			"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
		const char *reserved = ":/?#[]@!$&'()*+,;=";
		for (int s = 0; s < 2; s++) {
			for (int b = 0; b < 256; b++) {
				cls[s][b] = b < 0x80 ? 1 : 2;
			}
			for (const char *p = unreserved; *p; p++) {
				cls[s][(unsigned char)*p] = 0;
			}
		}
		for (const char *p = reserved; *p; p++) {
			cls[QUORLIN_SET_UR][(unsigned char)*p] = 0;
		}
	}
};

constexpr set_tables tables;
constexpr char hex[] = "0123456789ABCDEF";

/* The most bytes that one character can produce: a four-byte sequence
 * leaves as four triplets. */
constexpr size_t max_out_per_char = 12;
/* Input is encoded in chunks so that the room reserved ahead stays small. */
constexpr size_t chunk_bytes = 4096;

inline char *put_triplet(char *w, unsigned char b)
{
	w[0] = '%';
	w[1] = hex[b >> 4];
	w[2] = hex[b & 0x0F];
	return w + 3;
}

inline bool is_cont(const unsigned char *s, const unsigned char *end)
{
	return s < end && (*s & 0xC0) == 0x80;
}

/* Encodes the one non-ASCII character at s (s < end, *s >= 0x80); returns the
 * position after the bytes it consumed. */
inline const unsigned char *encode_utf8(char **wp, const unsigned char *s, const unsigned char *end)
{
	unsigned char lead = s[0];
	size_t len = 0;

	if (!is_cont(s + 1, end) || lead < 0xC0) {
		len = 0;
	} else if (lead < 0xE0) {
		unsigned cp = ((lead & 0x1Fu) << 6) | (s[1] & 0x3Fu);
		len = cp > 0x7F ? 2 : 0;
	} else if (!is_cont(s + 2, end)) {
		len = 0;
	} else if (lead < 0xF0) {
		unsigned cp = ((lead & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
		len = cp > 0x7FF ? 3 : 0;
	} else if (!is_cont(s + 3, end) || lead >= 0xF8) {
		len = 0;
	} else {
		unsigned cp = ((lead & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6)
		              | (s[3] & 0x3Fu);
		len = cp > 0xFFFF ? 4 : 0;
	}

	char *w = *wp;
	if (len == 0) {
		w = put_triplet(w, 0xEF);
		w = put_triplet(w, 0xBF);
		w = put_triplet(w, 0xBD);
		len = 1;
	} else {
		for (size_t i = 0; i < len; i++) {
			w = put_triplet(w, s[i]);
		}
	}
	*wp = w;
	return s + len;
}

} // namespace

const char *quorlin_encode(smart_str *out, const char *text, const char *end, size_t n,
                           quorlin_set set)
{
	const unsigned char *cls = tables.cls[set];
	const unsigned char *p = (const unsigned char *)text;
	const unsigned char *e = (const unsigned char *)end;

	while (n && p < e) {
		size_t chunk = (size_t)(e - p) < chunk_bytes ? (size_t)(e - p) : chunk_bytes;
		if (chunk > n) {
			chunk = n;
		}
		char *w = quorlin_out_reserve(out, chunk * max_out_per_char);
		for (size_t c = 0; c < chunk && p < e; c++) {
			unsigned char b = *p;
			switch (cls[b]) {
				case 0:
					*w++ = (char)b;
					p++;
					break;
				case 1:
					w = put_triplet(w, b);
					p++;
					break;
				default:
					p = encode_utf8(&w, p, e);
					break;
			}
		}
		quorlin_out_commit(out, w);
		n -= chunk;
	}
	return (const char *)p;
}

void quorlin_encode_all(smart_str *out, const char *text, const char *end, quorlin_set set)
{
	/* Characters never outnumber bytes, so the byte count is a sufficient
	 * budget. */
	quorlin_encode(out, text, end, (size_t)(end - text), set);
}
