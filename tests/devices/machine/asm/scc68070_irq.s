| Interrupt logger for the SCC68070 tests: every vector of interest logs its
| number and the SR inside the handler (the mask is the level taken), then
| returns. The mask stays at 7 unless ENABLE is set; with MASK_ON_RETURN
| set the handler returns with the mask at 7, so a level-sensitive source
| is taken once. COMMAND 1 runs RESET.

	.equ	STACK_TOP, 0x1000
	.equ	MASK_ON_RETURN, 0x7f0
	.equ	COMMAND, 0x7f2
	.equ	ENABLE, 0x7f4		| nonzero: the program lowers the mask to 0
	.equ	LOG_PTR, 0x7f8		| next free record
	.equ	LOG, 0x800		| records: vector.w, sr.w

	.section .vectors,"a"
	.long	STACK_TOP
	.long	start
	.org	24*4
	.long	v24, v25, v26, v27, v28, v29, v30, v31
	.org	56*4
	.long	v56, v57, v58, v59, v60, v61, v62, v63
	.long	v64
	.org	96*4
	.long	v96

	.text
	.globl	start
start:
	move.l	#LOG,(LOG_PTR).l
	tst.w	(ENABLE).l
	beq.s	loop
	move.w	#0x2000,%sr
loop:
	cmpi.w	#1,(COMMAND).l
	bne.s	loop
	clr.w	(COMMAND).l
	reset
	bra.s	loop

	.macro	STUB n
v\n:	move.w	#\n,-(%sp)
	bra.w	common
	.endm

	STUB	24
	STUB	25
	STUB	26
	STUB	27
	STUB	28
	STUB	29
	STUB	30
	STUB	31
	STUB	56
	STUB	57
	STUB	58
	STUB	59
	STUB	60
	STUB	61
	STUB	62
	STUB	63
	STUB	64
	STUB	96

| Stack: a0.l, vector.w, then the exception frame (SR first).
common:
	move.l	%a0,-(%sp)
	movea.l	(LOG_PTR).l,%a0
	move.w	4(%sp),(%a0)+
	move.w	%sr,(%a0)+
	move.l	%a0,(LOG_PTR).l
	movea.l	(%sp)+,%a0
	addq.l	#2,%sp
	tst.w	(MASK_ON_RETURN).l
	beq.s	1f
	ori.w	#0x0700,(%sp)
1:	rte
