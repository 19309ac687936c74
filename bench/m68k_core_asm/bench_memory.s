| Memory copy and fill: 1 KB copied with MOVE.L (A0)+,(A1)+, filled with
| MOVEM.L to -(A1) and read back with MOVEM.L (A0)+, 40 times.
	.include "bench_common.inc"
	BENCH_VECTORS start
	.globl	start
start:
	moveq	#1,%d0
	moveq	#2,%d1
	moveq	#3,%d2
	moveq	#4,%d3
	moveq	#5,%d4
	moveq	#6,%d5
	move.w	#39,%d7
.Lpass:
	lea	(BENCH_SRC).l,%a0
	lea	(BENCH_DST).l,%a1
	move.w	#255,%d6
.Lcopy:
	move.l	(%a0)+,(%a1)+
	dbf	%d6,.Lcopy
	move.w	#31,%d6
.Lfill:
	movem.l	%d0-%d5/%a2-%a3,-(%a1)
	dbf	%d6,.Lfill
	lea	(BENCH_SRC).l,%a0
	move.w	#31,%d6
.Lread:
	movem.l	(%a0)+,%d0-%d5/%a2-%a3
	dbf	%d6,.Lread
	dbf	%d7,.Lpass
	EXIT	0
