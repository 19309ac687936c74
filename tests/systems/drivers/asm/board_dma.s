| Wait states of bus masters: a loop copied into the plain RAM at 0x500000
| aims SCC68070 DMA channel 1 at plane 0 for 16 words from the CDIC's RAM
| and writes one CDIC register per pass, counting its passes. The word
| `mode` (patched by the test) picks the register: 0 the X buffer (no
| transfer), 1 the DMA control register (a 16-word transfer into plane 0).

	.include "cdi_test.inc"

	.equ	COUNTER, STACK_RAM+0x10
	.equ	LOOP_RAM, STACK_RAM+0x100
	.equ	CDIC_XBUF, 0x303ff6
	.equ	CDIC_DMA, 0x303ff8

	RESET_VECTORS

	.text
	.globl	start
start:
	clr.l	%d7
	move.l	%d7,(COUNTER).l
	move.b	#0x80,(SCC_DMA1+5).l	| the CDIC's RAM to memory
	move.w	#16,(SCC_DMA1+0x0a).l
	lea	CDIC_XBUF,%a2
	tst.w	(mode).l
	beq.s	copy
	lea	CDIC_DMA,%a2
copy:
	lea	loop,%a0
	lea	LOOP_RAM,%a1
	moveq	#15,%d1
1:	move.w	(%a0)+,(%a1)+
	dbra	%d1,1b
	jmp	LOOP_RAM

loop:
	move.l	#0x2000,(SCC_DMA1+0x0c).l
	move.w	#0,(%a2)
	addq.l	#1,%d7
	move.l	%d7,(COUNTER).l
	bra.s	loop

	.globl	mode
	.align	2
mode:
	.word	0
