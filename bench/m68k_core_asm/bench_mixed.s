| Branchy mixed code: a bitwise CRC-32 of the bytes 0..255 and an
| insertion sort of 64 pseudo-random words, 4 times. A wrong CRC exits
| with 1, an unsorted array with 2.
	.include "bench_common.inc"
	BENCH_VECTORS start
	.equ	SORT_N, 64
	.globl	start
start:
	move.w	#3,%d7
.Lpass:
	lea	(BENCH_SRC).l,%a0
	moveq	#0,%d1
.Lfillbuf:
	move.b	%d1,(%a0)+
	addq.b	#1,%d1
	bne.s	.Lfillbuf

	moveq	#-1,%d0
	move.l	#0xedb88320,%d4
	lea	(BENCH_SRC).l,%a0
	move.w	#255,%d6
.Lbyte:
	moveq	#0,%d1
	move.b	(%a0)+,%d1
	eor.l	%d1,%d0
	moveq	#7,%d5
.Lbit:
	lsr.l	#1,%d0
	bcc.s	.Lnext
	eor.l	%d4,%d0
.Lnext:
	dbf	%d5,.Lbit
	dbf	%d6,.Lbyte
	not.l	%d0
	cmpi.l	#0x29058c73,%d0
	beq.s	.Lcrc_ok
	EXIT	1
.Lcrc_ok:

	| x = 5x + 1 (mod 2^16) fills the array
	lea	(BENCH_DST).l,%a0
	move.w	%d7,%d2
	move.w	#SORT_N-1,%d6
.Lgen:
	move.w	%d2,%d3
	lsl.w	#2,%d2
	add.w	%d3,%d2
	addq.w	#1,%d2
	move.w	%d2,(%a0)+
	dbf	%d6,.Lgen

	lea	(BENCH_DST).l,%a0
	moveq	#1,%d6
.Lsort_i:
	move.w	%d6,%d5
	add.w	%d5,%d5
	move.w	0(%a0,%d5.w),%d3
.Lsort_j:
	tst.w	%d5
	beq.s	.Lplace
	move.w	-2(%a0,%d5.w),%d2
	cmp.w	%d3,%d2
	bls.s	.Lplace
	move.w	%d2,0(%a0,%d5.w)
	subq.w	#2,%d5
	bra.s	.Lsort_j
.Lplace:
	move.w	%d3,0(%a0,%d5.w)
	addq.w	#1,%d6
	cmpi.w	#SORT_N,%d6
	blt.s	.Lsort_i

	move.w	#SORT_N-2,%d6
.Lcheck:
	move.w	(%a0)+,%d2
	cmp.w	(%a0),%d2
	bls.s	.Lordered
	EXIT	2
.Lordered:
	dbf	%d6,.Lcheck
	dbf	%d7,.Lpass
	EXIT	0
