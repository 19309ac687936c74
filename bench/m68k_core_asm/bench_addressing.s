| Indexed and PC-relative addressing: d8(An,Xn), d8(PC,Xn), d16(PC) and
| d16(An), 2,000 passes over a 16-entry table.
	.include "bench_common.inc"
	BENCH_VECTORS start
	.globl	start
start:
	lea	(BENCH_DST).l,%a1
	move.w	#1999,%d7
.Lpass:
	lea	words(%pc),%a0
	moveq	#0,%d0
	moveq	#15,%d6
.Linner:
	move.w	%d6,%d1
	add.w	%d1,%d1
	add.w	0(%a0,%d1.w),%d0
	move.b	bytes(%pc,%d6.w),%d2
	add.b	%d2,%d0
	add.l	scale(%pc),%d0
	move.w	%d0,8(%a1,%d1.w)
	add.w	2(%a1),%d0
	dbf	%d6,.Linner
	dbf	%d7,.Lpass
	EXIT	0

bytes:
	.byte	1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 121, 98, 219, 61
scale:
	.long	0x00010001
words:
	.word	0x0001, 0x0010, 0x0100, 0x1000, 0x0003, 0x0030, 0x0300, 0x3000
	.word	0x0007, 0x0070, 0x0700, 0x7000, 0x000f, 0x00f0, 0x0f00, 0xf000
