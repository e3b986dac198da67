/* SPDX-License-Identifier: BSD-3-Clause */
/* Blocks of request memory that grow geometrically: sized to the
 * allocator's classes, and kept out of the ways in which large blocks are
 * slow. The allocator gives a block of half a chunk or more the pages of a
 * chunk, and maps and unmaps chunks as such blocks come and go; it maps
 * every block past its largest size afresh. Fresh memory is faulted in on
 * first write, 4 KiB a fault (about 3 us here, more than writing the page's
 * text). So a first block that whole chunks fit closely is made a mapping
 * of its own, every block past the largest size has its 2 MiB spans marked
 * for huge pages before anything is written to them (one fault and one
 * clear a span), and a mapping that grows moves into a marked one. */
#ifndef QUORLIN_MEM_BLOCK_H
#define QUORLIN_MEM_BLOCK_H

#include "quorlin_engine.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

/* The largest block asked for: rounding it up to pages or chunks, and the
 * header of a string in it, cannot wrap. */
static constexpr size_t quorlin_block_most = ZSTR_MAX_LEN - 4 * ZEND_MM_CHUNK_SIZE;

/* Whether a block of `size` bytes is past the allocator's largest size. */
static constexpr bool quorlin_block_is_mapping(size_t size)
{
	return size + ZEND_MM_OVERHEAD > ZEND_MM_MAX_LARGE_SIZE;
}

/* The size to ask for a block of at least `size` bytes: exactly that within
 * the small sizes, else whole pages (all of which are used). */
static inline size_t quorlin_block_pages(size_t size)
{
	if (UNEXPECTED(size > quorlin_block_most)) {
		zend_error_noreturn(E_ERROR, "Possible integer overflow in memory allocation (%zu)", size);
	}
	size_t block = size + ZEND_MM_OVERHEAD;
	if (block <= ZEND_MM_MAX_SMALL_SIZE) {
		return size;
	}
	return ZEND_MM_ALIGNED_SIZE_EX(block, ZEND_MM_PAGE_SIZE) - ZEND_MM_OVERHEAD;
}

/* The size of a first block of at least `size` bytes: whole pages, or
 * whole chunks from half a chunk on where they add at most a third. More
 * would cost more than the faults it saves: a 700 KB value took 135 us in
 * a 2 MiB mapping, cleared and then copied out, against 55 in pages. */
static inline size_t quorlin_block_fit(size_t size)
{
	size_t block = quorlin_block_pages(size) + ZEND_MM_OVERHEAD;
	size_t chunks = ZEND_MM_ALIGNED_SIZE_EX(block, ZEND_MM_CHUNK_SIZE);
	if (block >= ZEND_MM_CHUNK_SIZE / 2 && chunks - block <= block / 3) {
		block = chunks;
	}
	return block - ZEND_MM_OVERHEAD;
}

/* The size that block `old_size` grows to so that it holds `need` bytes:
 * twice its size or `need`, whichever is larger, in whole pages, or in
 * whole chunks where rounding down to them still holds `need` and grows
 * the block by half. Never more than twice: while a block moves both are
 * held, and three times the text is the most a call may hold. */
static inline size_t quorlin_block_grown(size_t old_size, size_t need)
{
	size_t want = old_size <= quorlin_block_most / 2 ? 2 * old_size : need;
	size_t block = quorlin_block_pages(want > need ? want : need) + ZEND_MM_OVERHEAD;
	size_t chunks = block & ~(size_t)(ZEND_MM_CHUNK_SIZE - 1);
	if (chunks != 0 && chunks - ZEND_MM_OVERHEAD >= need && chunks - ZEND_MM_OVERHEAD >= old_size + old_size / 2) {
		block = chunks;
	}
	return block - ZEND_MM_OVERHEAD;
}

#if defined(__linux__)
/* Gives `advice` for the whole units (pages, or huge-page spans) of
 * [p, p + n). A kernel without the advice changes nothing but the speed. */
static inline void quorlin_block_advise(char *p, size_t n, uintptr_t unit, int advice)
{
	uintptr_t from = ((uintptr_t)p + unit - 1) & ~(unit - 1);
	uintptr_t to = ((uintptr_t)p + n) & ~(unit - 1);
	if (to > from) {
		madvise((void *)from, to - from, advice);
	}
}
#endif

/* Marks the whole 2 MiB spans of [p, p + n), memory of a mapping not yet
 * written, for huge pages. A span that already has a page is faulted 4 KiB
 * at a time whatever its advice. */
static inline void quorlin_block_mark(char *p, size_t n)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
	quorlin_block_advise(p, n, (uintptr_t)2 << 20, MADV_HUGEPAGE);
#else
	(void)p;
	(void)n;
#endif
}

/* A new block of `size` bytes, a size quorlin_block_fit or
 * quorlin_block_grown gave. */
static inline char *quorlin_block_alloc(size_t size)
{
	char *p = (char *)emalloc(size);
	if (quorlin_block_is_mapping(size)) {
		quorlin_block_mark(p, size);
	}
	return p;
}

/* The largest block that grows into a mapping by a move of its own. Moved
 * by the allocator, a block's bytes are copied into an unmarked mapping and
 * faulted in page by page; a move of our own copies them into a marked one,
 * but holds both blocks while it copies, where the allocator extends a
 * mapping in place when the address space after it is free. Past this size
 * the memory held matters more than the faults. */
static constexpr size_t quorlin_block_move_most = (size_t)16 << 20;

/* Resizes block `p` of `old_size` bytes, of which the first `used` matter,
 * to `size` bytes: a size quorlin_block_grown gave, or an exact one for a
 * block that is held, not grown. */
static inline char *quorlin_block_resize(char *p, size_t used, size_t old_size, size_t size)
{
	if (size <= old_size || !quorlin_block_is_mapping(size) || old_size > quorlin_block_move_most) {
		p = (char *)erealloc(p, size);
		if (size > old_size && quorlin_block_is_mapping(size)) {
			quorlin_block_mark(p + used, size - used);
		}
		return p;
	}
	char *q = quorlin_block_alloc(size);
	memcpy(q, p, used);
	efree(p);
	return q;
}

#endif
