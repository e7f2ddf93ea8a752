-- Student register.

-- Students and their side tables (tblCadastro, ControleRm, Estados, tblSaude, RespPed)

-- Class moves and transfers (Remanejamento, Transferencias)
