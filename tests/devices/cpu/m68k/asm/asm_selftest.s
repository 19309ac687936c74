| Checks the assembly step itself: vectors at 0, code at 0x400, exact
| encodings and the symbols that the generated header exports.
	.section .vectors,"a"
	.long	0x00001000		| initial supervisor stack pointer
	.long	start			| initial program counter

	.text
	.globl	start
start:
	move.l	#0x12345678,%d0		| 0x203c with a long immediate
	moveq	#1,%d1
	bra.s	done
	.word	0x4afc			| ILLEGAL, skipped
done:
	lea	(table).l,%a0		| absolute long, not PC-relative
	.word	0x4e71
table:
	.word	0xcafe, 0xbeef
