/* SPDX-License-Identifier: BSD-3-Clause */
/* URI normalization before matching. */
#include "normalize.h"
#include "uri_chars.h"

// The caller gives `out` room for 3 * len bytes, as one unsafe byte can become a triplet. No
// terminating zero is written.
size_t qm_normalize(const unsigned char *in, size_t len, char *out)
{
	const char *hex = quorlin_hex_digits;
	char *w = out;
	for (size_t i = 0; i < len; i++) {
		unsigned char c = in[i];
		// The length test comes first, so a "%" near the end never reads past the input.
		if (c == '%' && len - i >= 3 && qm_chars.hex[in[i + 1]] >= 0 && qm_chars.hex[in[i + 2]] >= 0) {
			unsigned char b = (unsigned char)(qm_chars.hex[in[i + 1]] * 16 + qm_chars.hex[in[i + 2]]);
			if (qm_chars.c[b] & QM_U) {
				*w++ = (char)b;
			} else {
				*w++ = '%';
				*w++ = hex[b >> 4];
				*w++ = hex[b & 15];
			}
			i += 2;
		} else if (qm_chars.c[c] & QM_UNSAFE) {
			*w++ = '%';
			*w++ = hex[c >> 4];
			*w++ = hex[c & 15];
		} else {
			*w++ = (char)c;
		}
	}
	return (size_t)(w - out);
}
