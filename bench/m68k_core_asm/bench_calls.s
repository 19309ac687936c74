| Calls: BSR, JSR (absolute and through a register), RTS, LINK and UNLK,
| 10,000 passes.
	.include "bench_common.inc"
	BENCH_VECTORS start
	.globl	start
start:
	moveq	#0,%d0
	moveq	#0,%d1
	move.w	#9999,%d7
.Lloop:
	bsr.w	frame_sub
	jsr	(nested_sub).l
	dbf	%d7,.Lloop
	EXIT	0

frame_sub:
	link	%a6,#-8
	move.l	%d7,-4(%a6)
	add.l	-4(%a6),%d0
	unlk	%a6
	rts

nested_sub:
	lea	leaf_sub(%pc),%a0
	jsr	(%a0)
	rts

leaf_sub:
	link	%a5,#0
	addq.l	#1,%d1
	unlk	%a5
	rts
